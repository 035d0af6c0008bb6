import type { Channel, XtreamCredentials } from '@/domain/channel'
import { extractStreamId, isWithinArchiveWindow } from '@/domain/timeshift'
import type { EpgProgramme } from './epg-programme'

export const ROW_HEIGHT = 64
export const LABEL_WIDTH = 160
export const PX_PER_MIN = 4
export const WINDOW_BEFORE_HOURS = 6
export const WINDOW_AFTER_HOURS = 18
export const WINDOW_MINUTES = (WINDOW_BEFORE_HOURS + WINDOW_AFTER_HOURS) * 60
export const TIMELINE_WIDTH = WINDOW_MINUTES * PX_PER_MIN
export const HEADER_HEIGHT = 32

const MINUTE_MS = 60_000
const HOUR_MS = 60 * MINUTE_MS

export interface GridWindow {
  start: number
  end: number
}

export function gridWindow(now: number): GridWindow {
  const start = now - WINDOW_BEFORE_HOURS * HOUR_MS
  return { start, end: start + WINDOW_MINUTES * MINUTE_MS }
}

const minutesFrom = (window: GridWindow, at: number) => (at - window.start) / MINUTE_MS

/** Where a programme's block sits on the timeline, or null when it lies outside the window. */
export function blockPlacement(programme: EpgProgramme, window: GridWindow): { left: number; width: number } | null {
  if (!(programme.stop > window.start && programme.start < window.end)) return null
  const left = Math.max(0, minutesFrom(window, programme.start)) * PX_PER_MIN
  const right = Math.min(WINDOW_MINUTES, minutesFrom(window, programme.stop)) * PX_PER_MIN
  return { left, width: Math.max(2, right - left) }
}

/** The now line's distance from the content's left edge. */
export function nowLineX(window: GridWindow, now: number): number {
  return LABEL_WIDTH + minutesFrom(window, now) * PX_PER_MIN
}

/** Every full local hour inside the window, with its place on the timeline. */
export function hourMarks(window: GridWindow): { at: number; x: number }[] {
  const first = new Date(window.start)
  first.setMinutes(0, 0, 0)
  if (first.getTime() < window.start) first.setTime(first.getTime() + HOUR_MS)
  const marks: { at: number; x: number }[] = []
  for (let at = first.getTime(); at < window.end; at += HOUR_MS)
    marks.push({ at, x: minutesFrom(window, at) * PX_PER_MIN })
  return marks
}

export type BlockState = 'live' | 'catch-up' | 'disabled'

export function blockState(
  programme: EpgProgramme,
  channel: Channel,
  xtreamCredentials: XtreamCredentials | null,
  now: number,
): BlockState {
  if (programme.start <= now && now < programme.stop) return 'live'
  const playable =
    programme.stop <= now &&
    channel.tvArchive === true &&
    xtreamCredentials !== null &&
    extractStreamId(channel.url) !== null &&
    isWithinArchiveWindow(programme, channel.tvArchiveDuration, now)
  return playable ? 'catch-up' : 'disabled'
}
