import { act, renderHook } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { OpenedStream } from '@/api/host/live'
import { FakeHls, fakeRuntime, flushStart } from '../testing/fake-hls'
import { fakeVideo } from '../testing/fake-video'
import { useHlsPlayer } from './use-hls-player'

// The desktop window's path: live HLS through the host's relay, everything else as before.
const relay = vi.hoisted(() => ({
  openRelay: vi.fn<(url: string, variant?: number, small?: boolean) => Promise<OpenedStream>>(),
  closeRelay: vi.fn(),
  watchRelayLevel: vi.fn<(address: string, handler: (level: number) => void) => () => void>(),
}))
vi.mock('../engine/live-relay', () => ({ relaysLive: true, ...relay }))
vi.mock('../engine/hls-runtime', () => fakeRuntime())

const noop = () => {}
const variants = [
  { height: 720, bitrate: 2_500_000 },
  { height: 360, bitrate: 800_000 },
]
const relayed = (address: string, chosen = 0): OpenedStream => ({ kind: 'relay', address, variants, chosen })

function mount(url = 'http://a/live.m3u8') {
  const media = fakeVideo()
  const ref = { current: media.video }
  const hook = renderHook(() => useHlsPlayer(ref, url, 'Channel', noop, noop))
  return { ...media, hook }
}

beforeEach(() => {
  FakeHls.instances = []
  relay.openRelay.mockReset()
  relay.closeRelay.mockReset()
  relay.watchRelayLevel.mockReset().mockReturnValue(() => {})
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => vi.useRealTimers())

describe('live HLS through the relay', () => {
  it('plays the relayed address as live, reopens it when it fails, and closes it at the end', async () => {
    vi.useFakeTimers()
    relay.openRelay.mockResolvedValueOnce(relayed('http://127.0.0.1:9/s/one.ts'))
    relay.openRelay.mockResolvedValueOnce(relayed('http://127.0.0.1:9/s/two.ts'))
    const { video, hook } = mount()
    await flushStart()
    expect(video.getAttribute('src')).toBe('http://127.0.0.1:9/s/one.ts')
    expect(FakeHls.instances).toHaveLength(0)
    expect(hook.result.current).toMatchObject({ live: true, levels: variants, currentLevel: 0 })
    act(() => video.dispatchEvent(new Event('loadedmetadata')))
    expect(hook.result.current.loadingMessage).toBeNull()
    expect(video.play).toHaveBeenCalled()

    act(() => video.dispatchEvent(new Event('error')))
    expect(hook.result.current.loadingMessage).toBe('Reconnecting (attempt 1 of 3)...')
    expect(relay.closeRelay).toHaveBeenCalledWith('http://127.0.0.1:9/s/one.ts')
    await act(async () => vi.advanceTimersByTime(1000))
    expect(relay.openRelay).toHaveBeenLastCalledWith('http://a/live.m3u8', undefined, false)
    expect(video.getAttribute('src')).toBe('http://127.0.0.1:9/s/two.ts')

    hook.unmount()
    expect(relay.closeRelay).toHaveBeenLastCalledWith('http://127.0.0.1:9/s/two.ts')
    expect(video.hasAttribute('src')).toBe(false)
  })

  it('a quality choice reopens the stream with that variant', async () => {
    relay.openRelay.mockResolvedValueOnce(relayed('http://127.0.0.1:9/s/hd.ts'))
    relay.openRelay.mockResolvedValueOnce(relayed('http://127.0.0.1:9/s/sd.ts', 1))
    const { video, hook } = mount()
    await flushStart()
    await act(async () => hook.result.current.setLevel(1))
    expect(relay.openRelay).toHaveBeenLastCalledWith('http://a/live.m3u8', 1, false)
    expect(video.getAttribute('src')).toBe('http://127.0.0.1:9/s/sd.ts')
    expect(hook.result.current.currentLevel).toBe(1)
  })

  it('under Auto shows the variant the host switched to, and Auto chosen after a variant reopens without one', async () => {
    relay.openRelay.mockResolvedValueOnce(relayed('http://127.0.0.1:9/s/auto.ts'))
    relay.openRelay.mockResolvedValueOnce(relayed('http://127.0.0.1:9/s/sd.ts', 1))
    relay.openRelay.mockResolvedValueOnce(relayed('http://127.0.0.1:9/s/again.ts'))
    const stopWatching = vi.fn()
    relay.watchRelayLevel.mockReturnValue(stopWatching)
    const { hook } = mount()
    await flushStart()
    expect(relay.watchRelayLevel).toHaveBeenCalledWith('http://127.0.0.1:9/s/auto.ts', expect.any(Function))
    const switched = relay.watchRelayLevel.mock.calls[0][1]
    act(() => switched(1))
    expect(hook.result.current.currentLevel).toBe(1)

    await act(async () => hook.result.current.setLevel(1))
    expect(stopWatching).toHaveBeenCalled()
    expect(relay.openRelay).toHaveBeenLastCalledWith('http://a/live.m3u8', 1, false)
    await act(async () => hook.result.current.setLevel(-1))
    expect(relay.openRelay).toHaveBeenCalledTimes(3)
    expect(relay.openRelay).toHaveBeenLastCalledWith('http://a/live.m3u8', undefined, false)
    expect(hook.result.current.currentLevel).toBe(0)
  })

  it('runs the ladder on a playlist that cannot be opened, and leaves other HLS to hls.js', async () => {
    vi.useFakeTimers()
    relay.openRelay.mockResolvedValue({ kind: 'failed', status: 404, reason: 'Server returned status 404 Not Found' })
    const missing = mount('http://a/missing.m3u8')
    await flushStart()
    for (const wait of [1000, 2000, 4000]) await act(async () => vi.advanceTimersByTime(wait))
    expect(relay.openRelay).toHaveBeenCalledTimes(4)
    expect(missing.hook.result.current).toMatchObject({ loadingMessage: null, errorMessage: 'Stream not found (404)' })

    relay.openRelay.mockResolvedValue({ kind: 'player', variants: [], chosen: -1 })
    const vod = mount('http://a/vod.m3u8')
    await flushStart()
    expect(FakeHls.instances).toHaveLength(1)
    expect(FakeHls.instances[0].loadSource).toHaveBeenCalledWith('http://a/vod.m3u8')
    expect(vod.hook.result.current.live).toBe(false)
  })
})
