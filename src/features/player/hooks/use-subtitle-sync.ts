import { useCallback, useEffect, useRef, useState, type RefObject } from 'react'
import { MAX_SUBTITLE_OFFSET, MIN_SUBTITLE_OFFSET, POLL_INTERVAL_MS } from '../subtitles/constants'

const clampOffset = (value: number) => Math.min(MAX_SUBTITLE_OFFSET, Math.max(MIN_SUBTITLE_OFFSET, value))

interface Timing {
  start: number
  end: number
}

function shiftedTracks(video: HTMLVideoElement): TextTrack[] {
  return Array.from(video.textTracks).filter(
    (track) => (track.kind === 'subtitles' || track.kind === 'captions') && track.cues && track.cues.length > 0,
  )
}

function applyOffset(video: HTMLVideoElement, unshifted: WeakMap<TextTrackCue, Timing>, offset: number) {
  for (const track of shiftedTracks(video)) {
    for (const cue of Array.from(track.cues ?? [])) {
      let timing = unshifted.get(cue)
      if (!timing) {
        timing = { start: cue.startTime, end: cue.endTime }
        unshifted.set(cue, timing)
      }
      if (cue.startTime !== timing.start + offset) cue.startTime = timing.start + offset
      if (cue.endTime !== timing.end + offset) cue.endTime = timing.end + offset
    }
  }
}

/** The subtitle timing offset in seconds, with its setter and a step that keeps it on tenths. */
export interface SubtitleSync {
  subtitleOffset: number
  setSubtitleOffset: (value: number) => void
  adjustSubtitleOffset: (delta: number) => void
}

/** A timing offset for every subtitle cue of the element, always counted from the cue's own time. */
export function useSubtitleSync(videoRef: RefObject<HTMLVideoElement | null>, resetKey: string): SubtitleSync {
  const [subtitleOffset, setOffset] = useState(0)
  const unshifted = useRef(new WeakMap<TextTrackCue, Timing>())

  // A new stream: the cues go back to their own times first, so none keeps the old shift.
  useEffect(() => {
    const video = videoRef.current
    return () => {
      if (video) applyOffset(video, unshifted.current, 0)
      unshifted.current = new WeakMap()
      setOffset(0)
    }
  }, [videoRef, resetKey])

  useEffect(() => {
    const video = videoRef.current
    if (!video) return
    applyOffset(video, unshifted.current, subtitleOffset)
    const timer = setInterval(() => applyOffset(video, unshifted.current, subtitleOffset), POLL_INTERVAL_MS)
    return () => clearInterval(timer)
  }, [videoRef, subtitleOffset, resetKey])

  const setSubtitleOffset = useCallback((value: number) => setOffset(clampOffset(value)), [])
  const adjustSubtitleOffset = useCallback(
    (delta: number) => setOffset((offset) => clampOffset(Math.round((offset + delta) * 10) / 10)),
    [],
  )
  return { subtitleOffset, setSubtitleOffset, adjustSubtitleOffset }
}
