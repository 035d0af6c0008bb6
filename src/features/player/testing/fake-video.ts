import { vi } from 'vitest'

/** A video element whose media state a test sets: jsdom plays nothing. */
export function fakeVideo() {
  const video = document.createElement('video')
  const media = { currentTime: 0, duration: Number.NaN, paused: true, ended: false, seeking: false, readyState: 0 }
  Object.defineProperty(video, 'currentTime', {
    get: () => media.currentTime,
    set: (value: number) => (media.currentTime = value),
  })
  Object.defineProperty(video, 'duration', { get: () => media.duration })
  Object.defineProperty(video, 'paused', { get: () => media.paused })
  Object.defineProperty(video, 'ended', { get: () => media.ended })
  Object.defineProperty(video, 'seeking', { get: () => media.seeking })
  Object.defineProperty(video, 'readyState', { get: () => media.readyState })
  Object.defineProperty(video, 'error', { value: null, writable: true })
  video.play = vi.fn(() => {
    media.paused = false
    return Promise.resolve()
  })
  video.pause = vi.fn(() => {
    media.paused = true
  })
  video.load = vi.fn(() => {
    media.currentTime = 0
  })
  const at = (time: number, duration = media.duration) => {
    media.currentTime = time
    if (duration !== media.duration) {
      media.duration = duration
      media.readyState = Math.max(media.readyState, HTMLMediaElement.HAVE_METADATA)
      video.dispatchEvent(new Event('durationchange'))
    }
    video.dispatchEvent(new Event('timeupdate'))
  }
  return { video, media, at }
}
