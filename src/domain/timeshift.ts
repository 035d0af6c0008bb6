const LIVE_STREAM_PATH = /\/live\/[^/]+\/[^/]+\/([^/]+)\.m3u8(\?.*)?$/i

/** The stream id of an Xtream Codes live channel URL, or null for any other URL. */
export function extractStreamId(url: string): string | null {
  return LIVE_STREAM_PATH.exec(url)?.[1] ?? null
}

const twoDigits = (value: number) => String(value).padStart(2, '0')

// The provider reads the start in the viewer's own time zone.
function formatTimeshiftStart(startMs: number): string {
  const at = new Date(startMs)
  const date = `${at.getFullYear()}-${twoDigits(at.getMonth() + 1)}-${twoDigits(at.getDate())}`
  return `${date}:${twoDigits(at.getHours())}-${twoDigits(at.getMinutes())}`
}

export function buildTimeshiftUrl(
  server: string,
  username: string,
  password: string,
  streamId: string,
  startMs: number,
  durationMinutes: number,
): string {
  const base = server.endsWith('/') ? server.slice(0, -1) : server
  const account = `${encodeURIComponent(username)}/${encodeURIComponent(password)}`
  return `${base}/timeshift/${account}/${durationMinutes}/${formatTimeshiftStart(startMs)}/${streamId}.m3u8`
}

/** A programme's length in whole minutes, a half rounded up, at least one. */
export function catchupMinutes(startMs: number, stopMs: number): number {
  return Math.max(1, Math.round((stopMs - startMs) / 60_000))
}

const DAY_MS = 86_400_000

/** A past programme that started within the channel's archive length in days (which may be fractional). */
export function isWithinArchiveWindow(
  programme: { start: number; stop: number },
  archiveDays: number | undefined,
  now = Date.now(),
): boolean {
  if (archiveDays === undefined || !(archiveDays > 0)) return false
  if (programme.stop > now) return false
  return programme.start >= now - archiveDays * DAY_MS
}
