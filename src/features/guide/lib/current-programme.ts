import type { EpgProgramme } from './epg-programme'

export interface CurrentProgramme {
  programme: EpgProgramme | null
  next: EpgProgramme | null
  /** Share of the current programme that has run, 0 to 1. */
  progress: number
}

export const EMPTY: CurrentProgramme = { programme: null, next: null, progress: 0 }

/** A sorted copy; the sort is stable, so equal starts keep document order. */
export function sortByStart(programmes: readonly EpgProgramme[]): EpgProgramme[] {
  return [...programmes].sort((a, b) => a.start - b.start)
}

/** What is on air at now (start included, stop excluded), the first entry after it, and how far it has run. */
export function pickCurrentAndNext(programmes: readonly EpgProgramme[], now: number): CurrentProgramme {
  const sorted = sortByStart(programmes)
  const programme = sorted.find((entry) => entry.start <= now && now < entry.stop)
  if (!programme) return EMPTY
  const next = sorted.find((entry) => entry.start >= programme.stop) ?? null
  const progress = Math.min(1, Math.max(0, (now - programme.start) / (programme.stop - programme.start)))
  return { programme, next, progress }
}
