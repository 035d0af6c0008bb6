import { PROGRESS_REPORT_INTERVAL_MS } from './retry-ladder'
import { heldSeek } from './seek-gate'

export type ProgressCallback = (currentTime: number, duration: number) => void

// How near the resume position a seek must end to count as the resume seek having landed.
const RESUME_LANDED_SECONDS = 2

/**
 * The resume seek and the position reports of one load. Returns the stop, which reports the
 * last position: call it before a route lets go of the element (hls.js rewinds it). A stop
 * after the first does nothing.
 */
export function trackPosition(video: HTMLVideoElement, resumeAt?: number, report?: ProgressCallback): () => void {
  // No report before the resume position has landed: the position until then is the start
  // of the stream, and a report of it would forget the stored one.
  const resumes = resumeAt !== undefined && resumeAt > 0
  let landed = !resumes
  let lastReport = 0
  const onTimeUpdate = () => {
    if (!landed) return
    const now = Date.now()
    if (lastReport !== 0 && now - lastReport < PROGRESS_REPORT_INTERVAL_MS) return
    lastReport = now
    report?.(video.currentTime, video.duration)
  }
  let seekDone = false
  const resumeSeek = () => {
    // A duration can be announced before the element can seek; such a seek may be lost.
    if (seekDone || video.readyState < HTMLMediaElement.HAVE_METADATA || !Number.isFinite(video.duration)) return
    seekDone = true
    if (resumes && resumeAt < video.duration) video.currentTime = resumeAt
    else landed = true
  }
  // Where the element is, or goes: a seek held back is where the user left it.
  const position = () => heldSeek(video) ?? video.currentTime
  const nearResume = (time: number) => resumes && Math.abs(time - resumeAt) < RESUME_LANDED_SECONDS
  const onSeeked = () => {
    if (seekDone && nearResume(video.currentTime)) landed = true
  }
  // A seek asked for elsewhere after the resume seek is the user's: where it goes is theirs to
  // keep, whether or not the resume seek ever landed.
  const movedAway = () => seekDone && video.seeking && !nearResume(position())
  const onSeeking = () => {
    if (movedAway()) landed = true
  }
  const listeners = [
    ['timeupdate', onTimeUpdate],
    ['durationchange', resumeSeek],
    ['loadedmetadata', resumeSeek],
    ['seeking', onSeeking],
    ['seeked', onSeeked],
  ] as const
  for (const [event, listener] of listeners) video.addEventListener(event, listener)

  let stopped = false
  return () => {
    if (stopped) return
    stopped = true
    for (const [event, listener] of listeners) video.removeEventListener(event, listener)
    const at = position()
    if (at > 0 && (landed || movedAway())) report?.(at, video.duration)
  }
}
