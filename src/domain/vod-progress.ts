import { z } from 'zod'

export const VodProgressSchema = z.object({ position: z.number(), duration: z.number(), updatedAt: z.number() })
export type VodProgress = z.output<typeof VodProgressSchema>

export const MIN_RESUMABLE_SECONDS = 5
export const FINISHED_THRESHOLD = 0.95

export type VodProgressMap = Record<string, VodProgress>

// The map after one resume report, or null when the report changes nothing.
export function nextVodProgress(
  map: VodProgressMap,
  id: string,
  position: number,
  duration: number,
  now: number,
): VodProgressMap | null {
  // A player can report NaN or Infinity for live-like streams; such a position is no resume point.
  if (!id || !Number.isFinite(position) || !Number.isFinite(duration) || duration <= 0) return null
  if (position < MIN_RESUMABLE_SECONDS || position / duration >= FINISHED_THRESHOLD) {
    if (!Object.hasOwn(map, id)) return null
    const { [id]: _forgotten, ...rest } = map
    return rest
  }
  return { ...map, [id]: { position, duration, updatedAt: now } }
}
