import { describe, expect, it, vi } from 'vitest'
import { detachStream } from './detach-stream'

type Setup = (video: HTMLVideoElement) => void

const set = (name: string, value: unknown) => (video: HTMLVideoElement) =>
  Object.defineProperty(video, name, { value, configurable: true })

describe('detachStream', () => {
  it.each<[string, Setup, boolean]>([
    ['a new element is left alone', () => {}, false],
    ['one with a stream address', (video) => video.setAttribute('src', 'http://h/a.ts'), true],
    ['one still loading (hls.js attached)', set('networkState', HTMLMediaElement.NETWORK_LOADING), true],
    ['one that failed', set('error', { code: 2 }), true],
    ['one playing', set('paused', false), true],
    ['one at another speed', set('playbackRate', 2), true],
  ])('%s', (_, setup, resets) => {
    const video = document.createElement('video')
    setup(video)
    const load = vi.spyOn(video, 'load').mockImplementation(() => {})
    detachStream(video)
    expect(load).toHaveBeenCalledTimes(resets ? 1 : 0)
    expect(video.hasAttribute('src')).toBe(false)
  })
})
