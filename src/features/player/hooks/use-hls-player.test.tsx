import { act, render, renderHook } from '@testing-library/react'
import { useLayoutEffect } from 'react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { computeRetryDelayMs } from '../engine/retry-ladder'
import { FakeHls, fakeRuntime, flushStart } from '../testing/fake-hls'
import { fakeVideo } from '../testing/fake-video'
import { useHlsPlayer, type ProgressCallback } from './use-hls-player'

vi.mock('../engine/hls-runtime', () => fakeRuntime())

interface Props {
  url: string
  name?: string
  startAt?: number
  onProgress?: ProgressCallback
  replayRequest?: number
}

const noop = () => {}

function mount(initial: Props) {
  const media = fakeVideo()
  const ref = { current: media.video }
  const hook = renderHook(
    ({ url, name = 'Channel', startAt, onProgress, replayRequest }: Props) =>
      useHlsPlayer(ref, url, name, noop, noop, undefined, startAt, onProgress, true, false, replayRequest),
    { initialProps: initial },
  )
  return { ...media, hook }
}

const hls = () => FakeHls.instances.at(-1)!

beforeEach(() => {
  FakeHls.instances = []
  vi.spyOn(console, 'error').mockImplementation(() => {})
  vi.spyOn(console, 'warn').mockImplementation(() => {})
})
afterEach(() => vi.useRealTimers())

describe('the retry ladder', () => {
  it('waits 1, 2 and 4 s between reloads of a 404 manifest, then says it was not found', async () => {
    vi.useFakeTimers()
    const { hook } = mount({ url: 'http://a/live.m3u8' })
    await flushStart()
    const instance = hls()
    expect(instance.loadSource).toHaveBeenCalledTimes(1)
    for (const [attempt, wait] of [1000, 2000, 4000].entries()) {
      expect(computeRetryDelayMs(attempt)).toBe(wait)
      act(() => instance.fail('networkError', 'manifestLoadError', 404))
      expect(hook.result.current.loadingMessage).toBe(`Reconnecting (attempt ${attempt + 1} of 3)...`)
      // A second failure during the wait is the same outage: no second timer.
      act(() => instance.fail('networkError', 'manifestLoadError', 404))
      act(() => vi.advanceTimersByTime(wait - 1))
      expect(instance.loadSource).toHaveBeenCalledTimes(attempt + 1)
      act(() => vi.advanceTimersByTime(1))
      expect(instance.loadSource).toHaveBeenCalledTimes(attempt + 2)
    }
    act(() => instance.fail('networkError', 'manifestLoadError', 404))
    expect(hook.result.current).toMatchObject({ loadingMessage: null, errorMessage: 'Stream not found (404)' })
    expect(instance.destroy).toHaveBeenCalledTimes(1)
    // The destroyed instance is forgotten: its late events change nothing.
    act(() => instance.fail('networkError', 'levelLoadError'))
    expect(hook.result.current.errorMessage).toBe('Stream not found (404)')
  })

  it('recovers media errors, swapping the codec from the second on, and starts over after a success', async () => {
    vi.useFakeTimers()
    const { hook } = mount({ url: 'http://a/live.m3u8' })
    await flushStart()
    const instance = hls()
    act(() => instance.fail('mediaError', 'bufferStalledError'))
    act(() => vi.advanceTimersByTime(1000))
    expect(instance.recoverMediaError).toHaveBeenCalledTimes(1)
    expect(instance.swapAudioCodec).not.toHaveBeenCalled()
    act(() => instance.emit('hlsManifestParsed', { levels: [], audioTracks: [], subtitleTracks: [] }))
    expect(hook.result.current.loadingMessage).toBeNull()
    for (const wait of [1000, 2000, 4000]) {
      act(() => instance.fail('mediaError', 'bufferAppendError'))
      act(() => vi.advanceTimersByTime(wait))
    }
    expect(instance.recoverMediaError).toHaveBeenCalledTimes(4)
    expect(instance.swapAudioCodec).toHaveBeenCalledTimes(2)
    act(() => instance.fail('mediaError', 'bufferAppendError'))
    expect(hook.result.current.errorMessage).toBe('Media error: bufferAppendError')
  })

  it('ends at once on other fatal types and names the network detail without a 404', async () => {
    const first = mount({ url: 'http://a/one.m3u8' })
    await flushStart()
    act(() => hls().fail('keySystemError', 'keySystemNoKeys'))
    expect(first.hook.result.current.errorMessage).toBe('Fatal error: keySystemNoKeys')
    vi.useFakeTimers()
    const second = mount({ url: 'http://a/two.m3u8' })
    await flushStart()
    for (const wait of [1000, 2000, 4000]) {
      act(() => hls().fail('networkError', 'fragLoadError', 500))
      act(() => vi.advanceTimersByTime(wait))
    }
    act(() => hls().fail('networkError', 'fragLoadError', 500))
    expect(second.hook.result.current.errorMessage).toBe('Network error: fragLoadError')
  })

  it('a new URL cancels a pending retry and starts with a fresh counter', async () => {
    vi.useFakeTimers()
    const { hook } = mount({ url: 'http://a/one.m3u8' })
    await flushStart()
    const first = hls()
    act(() => first.fail('networkError', 'manifestLoadError'))
    hook.rerender({ url: 'http://a/two.m3u8' })
    await flushStart()
    expect(first.destroy).toHaveBeenCalled()
    act(() => vi.advanceTimersByTime(5000))
    expect(first.loadSource).toHaveBeenCalledTimes(1)
    act(() => hls().fail('networkError', 'manifestLoadError'))
    expect(hook.result.current.loadingMessage).toBe('Reconnecting (attempt 1 of 3)...')
  })

  it('a new request for the same item restarts it once it stopped with its error or while it waits to reconnect, never while it plays', async () => {
    vi.useFakeTimers()
    const url = 'http://a/live.m3u8'
    const { hook } = mount({ url, replayRequest: 0 })
    await flushStart()
    act(() => hls().emit('hlsManifestParsed', { levels: [], audioTracks: [], subtitleTracks: [] }))
    hook.rerender({ url, replayRequest: 1 })
    await flushStart()
    expect(FakeHls.instances).toHaveLength(1)

    // Waiting out the ladder's pause: the request starts it now, with the whole ladder again.
    act(() => hls().fail('networkError', 'manifestLoadError', 404))
    act(() => hls().fail('networkError', 'manifestLoadError', 404))
    hook.rerender({ url, replayRequest: 2 })
    await flushStart()
    expect(FakeHls.instances).toHaveLength(2)
    expect(hook.result.current).toMatchObject({ loadingMessage: 'Loading channel...', retrying: false })
    act(() => vi.advanceTimersByTime(5000))
    expect(FakeHls.instances).toHaveLength(2)
    expect(hls().loadSource).toHaveBeenCalledTimes(1)

    for (const wait of [1000, 2000, 4000]) {
      act(() => hls().fail('networkError', 'manifestLoadError', 404))
      act(() => vi.advanceTimersByTime(wait))
    }
    act(() => hls().fail('networkError', 'manifestLoadError', 404))
    expect(hook.result.current.errorMessage).toBe('Stream not found (404)')
    hook.rerender({ url, replayRequest: 3 })
    await flushStart()
    expect(FakeHls.instances).toHaveLength(3)
    expect(hls().loadSource).toHaveBeenCalledWith(url)
    expect(hook.result.current).toMatchObject({ loadingMessage: 'Loading channel...', errorMessage: null })
    // The new start has the whole ladder again.
    act(() => hls().fail('networkError', 'manifestLoadError', 404))
    expect(hook.result.current.loadingMessage).toBe('Reconnecting (attempt 1 of 3)...')
  })
})

describe('a reload after a network failure', () => {
  const parsed = { levels: [], audioTracks: [], subtitleTracks: [] }

  it('goes on from where the title was, and plays again unless the user paused it, before or during the wait', async () => {
    vi.useFakeTimers()
    const pause = (video: HTMLVideoElement) => {
      video.pause()
      video.dispatchEvent(new Event('pause'))
    }
    for (const paused of ['never', 'before', 'during']) {
      const { media, video } = mount({ url: 'http://a/film.m3u8', startAt: 12 })
      await flushStart()
      const instance = hls()
      act(() => instance.emit('hlsManifestParsed', parsed))
      expect(video.play).toHaveBeenCalledTimes(1)
      instance.latestLevelDetails = { live: false }
      media.currentTime = 31
      if (paused === 'before') pause(video)
      act(() => instance.fail('networkError', 'fragLoadError'))
      if (paused === 'during') pause(video)
      act(() => vi.advanceTimersByTime(1000))
      expect(instance.loadSource).toHaveBeenCalledTimes(2)
      expect(instance.config.startPosition, paused).toBe(31)
      act(() => instance.emit('hlsManifestParsed', parsed))
      expect(video.play, paused).toHaveBeenCalledTimes(paused === 'never' ? 2 : 1)
    }
  })

  it('of a media error that hls.js recovers plays on, unless the user paused', async () => {
    vi.useFakeTimers()
    for (const paused of [false, true]) {
      const { video } = mount({ url: 'http://a/film.m3u8' })
      await flushStart()
      const instance = hls()
      act(() => instance.emit('hlsManifestParsed', parsed))
      if (paused) video.dispatchEvent(new Event('pause'))
      act(() => instance.fail('mediaError', 'bufferAppendError'))
      act(() => vi.advanceTimersByTime(1000))
      expect(instance.recoverMediaError).toHaveBeenCalledTimes(1)
      expect(video.play, String(paused)).toHaveBeenCalledTimes(paused ? 1 : 2)
    }
  })
})

describe('the tracks of an hls.js stream', () => {
  it("are mirrored as hls.js reports them, take the user's choices, and let go of them once it is destroyed", async () => {
    const { hook } = mount({ url: 'http://a/live.m3u8' })
    await flushStart()
    const instance = hls()
    const levels = [{ height: 1080, bitrate: 5e6 }]
    const audio = [{ id: 0, name: 'English', lang: 'en' }]
    act(() => instance.emit('hlsManifestParsed', { levels, audioTracks: audio, subtitleTracks: [] }))
    act(() => instance.emit('hlsLevelLoaded', { details: { live: true } }))
    act(() => instance.emit('hlsLevelSwitched', { level: 0 }))
    Object.assign(instance, { audioTracks: audio, subtitleTracks: audio })
    act(() => instance.emit('hlsAudioTrackSwitched', { id: 0 }))
    act(() => instance.emit('hlsSubtitleTrackSwitch', { id: 0 }))
    expect(hook.result.current).toMatchObject({
      live: true,
      levels,
      currentLevel: 0,
      audioTracks: audio,
      audioTrack: 0,
      subtitleTracks: audio,
      subtitleTrack: 0,
    })

    const { setLevel, setAudioTrack, setSubtitleTrack } = hook.result.current
    setLevel(0)
    setAudioTrack(1)
    setSubtitleTrack(0)
    expect(instance).toMatchObject({ currentLevel: 0, audioTrack: 1, subtitleTrack: 0 })

    act(() => instance.fail('keySystemError', 'keySystemNoKeys'))
    expect(instance.destroy).toHaveBeenCalledTimes(1)
    setLevel(-1)
    expect(instance.currentLevel).toBe(0)
  })
})

describe('the plain path', () => {
  it('seeks to the resume position once the metadata is known, only when it lies inside', async () => {
    const cases: [number | undefined, number][] = [
      [600, 600],
      [0, 0],
      [3000, 0],
      [4000, 0],
      [undefined, 0],
    ]
    for (const [startAt, expected] of cases) {
      const { video, media, hook } = mount({ url: 'http://a/movie.mp4', startAt })
      await flushStart()
      expect(video.getAttribute('src')).toBe('http://a/movie.mp4')
      // The duration is announced before the element can seek: the seek waits for the metadata.
      media.duration = 3000
      act(() => video.dispatchEvent(new Event('durationchange')))
      expect(media.currentTime).toBe(0)
      media.readyState = HTMLMediaElement.HAVE_METADATA
      act(() => video.dispatchEvent(new Event('loadedmetadata')))
      expect(media.currentTime, String(startAt)).toBe(expected)
      expect(hook.result.current.loadingMessage).toBeNull()
      hook.unmount()
    }
  })

  it('shows why an element cannot play its source instead of loading for ever', async () => {
    const { video, hook } = mount({ url: 'http://a/rec.ts' })
    await flushStart()
    expect(hook.result.current.loadingMessage).toBe('Loading channel...')
    Object.assign(video, { error: { code: 4, message: '' } })
    act(() => video.dispatchEvent(new Event('error')))
    expect(hook.result.current).toMatchObject({
      loadingMessage: null,
      errorMessage: 'Playback failed: the format is not supported',
    })
  })
})

describe('position reports', () => {
  it('reports at most every 5 s, and last to the outgoing item at a switch and at unmount', async () => {
    vi.useFakeTimers({ toFake: ['Date'] })
    const first = vi.fn()
    const second = vi.fn()
    const { at, hook, video } = mount({ url: 'http://a/e1.mp4', onProgress: first })
    await flushStart()
    at(1, 2700)
    at(3)
    vi.setSystemTime(Date.now() + 5000)
    at(6)
    expect(first.mock.calls).toEqual([
      [1, 2700],
      [6, 2700],
    ])
    at(600)
    hook.rerender({ url: 'http://a/e2.mp4', onProgress: second })
    await flushStart()
    expect(first).toHaveBeenLastCalledWith(600, 2700)
    expect(second).not.toHaveBeenCalled()
    // The element was emptied for the new item: a tear-down at 0 reports nothing.
    hook.rerender({ url: 'http://a/e3.mp4', onProgress: second })
    await flushStart()
    expect(second).not.toHaveBeenCalled()
    at(42, 2700)
    hook.unmount()
    expect(second).toHaveBeenLastCalledWith(42, 2700)
    expect(video.hasAttribute('src')).toBe(false)
  })

  it("reach the screen that takes the player's place before it is drawn", async () => {
    const media = fakeVideo()
    const ref = { current: media.video }
    let stored = 0
    const report: ProgressCallback = (time) => (stored = time)
    function Player() {
      useHlsPlayer(ref, 'http://a/film.mp4', 'Film', noop, noop, undefined, 0, report)
      return null
    }
    // What the next screen shows in its first picture.
    let shown: number | undefined
    function Details() {
      useLayoutEffect(() => {
        shown = stored
      }, [])
      return null
    }
    const view = render(<Player />)
    await flushStart()
    media.at(1, 2700)
    media.at(12)
    view.rerender(<Details />)
    expect(shown).toBe(12)
  })
})

describe('the resume position', () => {
  it('is not reported over before the resume seek has landed, not even at a tear-down', async () => {
    const report = vi.fn()
    const held = mount({ url: 'http://a/film.m3u8', startAt: 600, onProgress: report })
    await flushStart()
    // The duration is known and the seek is asked for, but the element still plays from 0.
    held.at(0, 3000)
    held.at(0.4)
    held.hook.unmount()
    expect(report).not.toHaveBeenCalled()

    const landed = mount({ url: 'http://a/film.m3u8', startAt: 600, onProgress: report })
    await flushStart()
    landed.at(0, 3000)
    expect(landed.media.currentTime).toBe(600)
    act(() => landed.video.dispatchEvent(new Event('seeked')))
    landed.at(600.4)
    expect(report).toHaveBeenCalledWith(600.4, 3000)
  })

  it("gives way to the user's seek elsewhere before it landed: under way at a tear-down, or made and played on from", async () => {
    const report = vi.fn()
    const moving = mount({ url: 'http://a/film.m3u8', startAt: 600, onProgress: report })
    await flushStart()
    moving.at(0, 3000)
    moving.media.seeking = true
    moving.media.currentTime = 120
    moving.hook.unmount()
    expect(report).toHaveBeenLastCalledWith(120, 3000)

    const moved = mount({ url: 'http://a/film.m3u8', startAt: 600, onProgress: report })
    await flushStart()
    moved.at(0, 3000)
    moved.media.seeking = true
    moved.media.currentTime = 45
    act(() => moved.video.dispatchEvent(new Event('seeking')))
    moved.media.seeking = false
    act(() => moved.video.dispatchEvent(new Event('seeked')))
    moved.at(47.5)
    expect(report).toHaveBeenLastCalledWith(47.5, 3000)
  })
})

describe('the media keys', () => {
  it('belong to the owning instance only, and go with it when it unmounts', async () => {
    const handlers = new Map<string, (() => void) | null>()
    const setActionHandler = vi.fn((action: string, handler: (() => void) | null) => handlers.set(action, handler))
    vi.stubGlobal('navigator', { mediaSession: { setActionHandler, playbackState: 'none', metadata: null } })
    vi.stubGlobal(
      'MediaMetadata',
      class {
        constructor(readonly init: object) {}
      },
    )
    const next = vi.fn()
    const owner = fakeVideo()
    const other = fakeVideo()
    const mountOne = (video: HTMLVideoElement, owns: boolean) => {
      const ref = { current: video }
      return renderHook(() =>
        useHlsPlayer(ref, 'http://a/m.mp4', 'M', next, noop, undefined, undefined, undefined, owns),
      )
    }
    const ownerHook = mountOne(owner.video, true)
    mountOne(other.video, false)
    await flushStart()
    handlers.get('nexttrack')?.()
    expect(next).toHaveBeenCalledTimes(1)
    expect(setActionHandler).toHaveBeenCalledTimes(4)
    ownerHook.unmount()
    expect(handlers.get('play')).toBeNull()
    expect(owner.video.hasAttribute('src')).toBe(false)
    vi.unstubAllGlobals()
  })
})

describe('console lines', () => {
  it("write hls.js's events as masked text, never the event itself", async () => {
    const url = 'http://h:8080/live/someuser/S3cretPass/100.m3u8'
    mount({ url })
    await flushStart()
    const event = (fatal: boolean) => ({
      fatal,
      type: 'networkError',
      details: 'fragLoadError',
      url,
      frag: { _url: url },
      context: { url: `${url}?token=S3cretPass` },
    })
    act(() => hls().emit('hlsError', event(false)))
    act(() => hls().emit('hlsError', event(true)))
    const lines = [vi.mocked(console.warn), vi.mocked(console.error)].flatMap((write) => write.mock.calls.flat())
    expect(lines).toContain('Non-fatal HLS event:')
    expect(lines).toContain('Fatal HLS error:')
    for (const part of lines) {
      expect(typeof part).toBe('string')
      expect(part).not.toMatch(/someuser|S3cretPass/)
    }
  })
})
