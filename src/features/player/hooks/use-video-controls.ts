import { useCallback, useEffect, useState, type RefObject } from 'react'
import { ignoreFailure } from '@/lib/ignore-failure'

export interface VideoControlsState {
  paused: boolean
  currentTime: number
  duration: number
  buffered: number
  volume: number
  muted: boolean
  playbackRate: number
  togglePlay: () => void
  seek: (time: number) => void
  skip: (deltaSeconds: number) => void
  setVolume: (value: number) => void
  toggleMute: () => void
  setPlaybackRate: (rate: number) => void
}

type Mirror = Pick<
  VideoControlsState,
  'paused' | 'currentTime' | 'duration' | 'buffered' | 'volume' | 'muted' | 'playbackRate'
>

const INITIAL: Mirror = {
  paused: true,
  currentTime: 0,
  duration: 0,
  buffered: 0,
  volume: 1,
  muted: false,
  playbackRate: 1,
}

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value))
const finiteOrZero = (value: number) => (Number.isFinite(value) ? value : 0)

/**
 * The element's state mirrored through its events, with the actions on it. A `live` stream has
 * no length to show, whatever the element reports (hls.js gives live a growing finite one).
 */
export function useVideoControls(videoRef: RefObject<HTMLVideoElement | null>, live = false): VideoControlsState {
  const [mirror, setMirror] = useState(INITIAL)

  useEffect(() => {
    const video = videoRef.current
    if (!video) return
    const update = (part: Partial<Mirror>) => setMirror((state) => ({ ...state, ...part }))
    const listeners: Record<string, () => void> = {
      play: () => update({ paused: false }),
      pause: () => update({ paused: true }),
      timeupdate: () => update({ currentTime: video.currentTime }),
      durationchange: () => update({ duration: finiteOrZero(video.duration) }),
      volumechange: () => update({ volume: video.volume, muted: video.muted }),
      progress: () => {
        if (video.buffered.length > 0) update({ buffered: video.buffered.end(video.buffered.length - 1) })
      },
      ratechange: () => update({ playbackRate: video.playbackRate }),
    }
    update({
      paused: video.paused,
      currentTime: video.currentTime,
      duration: finiteOrZero(video.duration),
      volume: video.volume,
      muted: video.muted,
      playbackRate: video.playbackRate,
    })
    for (const [event, listener] of Object.entries(listeners)) video.addEventListener(event, listener)
    return () => {
      for (const [event, listener] of Object.entries(listeners)) video.removeEventListener(event, listener)
    }
  }, [videoRef])

  const withVideo = useCallback(
    <A extends unknown[]>(action: (video: HTMLVideoElement, ...args: A) => void) =>
      (...args: A) => {
        const video = videoRef.current
        if (video) action(video, ...args)
      },
    [videoRef],
  )

  const [actions] = useState(() => ({
    togglePlay: withVideo((video) => {
      if (video.paused) void ignoreFailure(video.play(), 'shown elsewhere')
      else video.pause()
    }),
    seek: withVideo((video, time: number) => {
      if (Number.isFinite(video.duration)) video.currentTime = clamp(time, 0, video.duration)
    }),
    skip: withVideo((video, deltaSeconds: number) => {
      if (Number.isFinite(video.duration))
        video.currentTime = clamp(video.currentTime + deltaSeconds, 0, video.duration)
    }),
    setVolume: withVideo((video, value: number) => {
      video.volume = clamp(value, 0, 1)
      if (video.volume > 0 && video.muted) video.muted = false
    }),
    toggleMute: withVideo((video) => {
      video.muted = !video.muted
    }),
    setPlaybackRate: withVideo((video, rate: number) => {
      video.playbackRate = rate
    }),
  }))

  return { ...mirror, ...(live ? { duration: 0 } : {}), ...actions }
}
