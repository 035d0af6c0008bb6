import type Hls from 'hls.js'
import { Events } from 'hls.js'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { settleStart } from './settled-start'

type Listener = (event: string, data?: unknown) => void

const mainFragment = { frag: { type: 'main' } }
const audioFragment = { frag: { type: 'audio' } }

// The part of hls.js the start gate listens on.
function fakeHls() {
  const listeners = new Map<string, Set<Listener>>()
  const hls = {
    on: (event: string, listener: Listener) => listeners.set(event, (listeners.get(event) ?? new Set()).add(listener)),
    off: (event: string, listener: Listener) => listeners.get(event)?.delete(listener),
    once: (event: string, listener: Listener) => {
      const wrapped: Listener = (...args) => {
        hls.off(event, wrapped)
        listener(...args)
      }
      hls.on(event, wrapped)
    },
    trigger: (event: string, data?: unknown) => [...(listeners.get(event) ?? [])].forEach((l) => l(event, data)),
  }
  return hls
}

describe('settleStart', () => {
  let now = 0
  // The page's clock and its timers move together; `stall` moves the clock alone, as a busy
  // main thread that runs no timer for a while.
  const pass = (ms: number) => {
    for (let step = 0; step < ms; step += 10) {
      now += 10
      vi.advanceTimersByTime(10)
    }
  }
  const stall = (ms: number) => (now += ms)

  beforeEach(() => {
    vi.useFakeTimers()
    vi.spyOn(performance, 'now').mockImplementation(() => now)
  })
  afterEach(() => {
    vi.useRealTimers()
    vi.restoreAllMocks()
  })

  function attached() {
    const hls = fakeHls()
    settleStart(hls as unknown as Hls)
    const media = document.createElement('video')
    hls.trigger(Events.MEDIA_ATTACHED, { media })
    return { hls, media }
  }

  it('holds seeks until a second after the first main fragment, then makes the last one', () => {
    const { hls, media } = attached()
    media.currentTime = 3
    hls.trigger(Events.FRAG_BUFFERED, audioFragment)
    pass(500)
    hls.trigger(Events.FRAG_BUFFERED, mainFragment)
    media.currentTime = 4
    pass(900)
    expect(media.currentTime).toBe(0)
    pass(200)
    expect(media.currentTime).toBe(4)
    expect(Object.hasOwn(media, 'currentTime')).toBe(false)
    media.currentTime = 7
    expect(media.currentTime).toBe(7)
  })

  it('waits on while the page stalls', () => {
    const { hls, media } = attached()
    hls.trigger(Events.FRAG_BUFFERED, mainFragment)
    media.currentTime = 4
    pass(800)
    stall(300)
    pass(400)
    expect(media.currentTime).toBe(0)
    pass(200)
    expect(media.currentTime).toBe(4)
  })

  it('drops a held seek when the element is let go', () => {
    const { hls, media } = attached()
    hls.trigger(Events.FRAG_BUFFERED, mainFragment)
    media.currentTime = 4
    hls.trigger(Events.MEDIA_DETACHING)
    pass(2000)
    expect(media.currentTime).toBe(0)
    expect(Object.hasOwn(media, 'currentTime')).toBe(false)
  })
})
