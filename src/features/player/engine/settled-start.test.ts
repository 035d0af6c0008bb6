import type Hls from 'hls.js'
import { Events } from 'hls.js'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { ownPosition as own } from './seek-gate'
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

  // Where the element itself is: while a seek is held, the gate answers with the one wanted.

  it('holds seeks until a second after the first main fragment, then makes the last one', () => {
    const { hls, media } = attached()
    media.currentTime = 3
    hls.trigger(Events.FRAG_BUFFERED, audioFragment)
    pass(500)
    hls.trigger(Events.FRAG_BUFFERED, mainFragment)
    media.currentTime = 4
    pass(900)
    expect([own(media), media.currentTime, media.seeking]).toEqual([0, 4, true])
    pass(200)
    expect(own(media)).toBe(4)
    media.currentTime = 7
    expect(own(media)).toBe(7)
  })

  it('waits on while the page stalls', () => {
    const { hls, media } = attached()
    hls.trigger(Events.FRAG_BUFFERED, mainFragment)
    media.currentTime = 4
    pass(800)
    stall(300)
    pass(400)
    expect(own(media)).toBe(0)
    pass(200)
    expect(own(media)).toBe(4)
  })

  it('holds seeks again for each new init segment until every stream declared got its fragment and settled', () => {
    const { hls, media } = attached()
    // A separate sound track: its SourceBuffer's first fragment comes after the main one.
    hls.trigger(Events.BUFFER_CODECS, { video: { id: 'main' } })
    hls.trigger(Events.BUFFER_CODECS, { audio: { id: 'audio' } })
    hls.trigger(Events.FRAG_BUFFERED, mainFragment)
    media.currentTime = 4
    pass(1500)
    expect(own(media)).toBe(0)
    hls.trigger(Events.FRAG_BUFFERED, audioFragment)
    pass(1100)
    expect(own(media)).toBe(4)
    // A quality switch appends a new init segment: the pipeline builds anew.
    hls.trigger(Events.BUFFER_CODECS, { video: { id: 'main' } })
    media.currentTime = 9
    pass(2000)
    expect(own(media)).toBe(4)
    hls.trigger(Events.FRAG_BUFFERED, mainFragment)
    pass(1100)
    expect(own(media)).toBe(9)
  })

  it("waits for the first picture's size where the element has one to show, and again after a switch to another size", () => {
    const { hls, media } = attached()
    let width = 0
    Object.defineProperty(media, 'videoWidth', { get: () => width })
    Object.defineProperty(media, 'videoHeight', { get: () => (width ? 360 : 0) })
    Object.defineProperty(media, 'buffered', { value: { length: 1, start: () => 0, end: () => 40 } })
    Object.assign(hls, {
      levels: [
        { width: 320, height: 180 },
        { width: 640, height: 360 },
      ],
    })
    const shows = (size: number) => {
      width = size
      media.dispatchEvent(new Event('resize'))
    }
    hls.trigger(Events.BUFFER_CODECS, { video: { id: 'main' } })
    hls.trigger(Events.FRAG_BUFFERED, mainFragment)
    media.currentTime = 4
    pass(3000)
    expect(own(media)).toBe(0)
    shows(640)
    pass(100)
    expect(own(media)).toBe(4)
    // The same size again changes nothing; another one is awaited, though not for ever.
    hls.trigger(Events.LEVEL_SWITCHED, { level: 1 })
    media.currentTime = 6
    expect(own(media)).toBe(6)
    hls.trigger(Events.LEVEL_SWITCHED, { level: 0 })
    media.currentTime = 8
    pass(2000)
    expect(own(media)).toBe(6)
    shows(320)
    pass(100)
    expect(own(media)).toBe(8)
    hls.trigger(Events.LEVEL_SWITCHED, { level: 1 })
    media.currentTime = 10
    pass(4900)
    expect(own(media)).toBe(8)
    pass(200)
    expect(own(media)).toBe(10)
  })

  it('where the element has no data yet, makes the held seek and holds the next ones until its picture shows', () => {
    const { hls, media } = attached()
    let width = 0
    Object.defineProperty(media, 'videoWidth', { get: () => width })
    // The element seeks from the moment a seek is made until it landed.
    let landed = false
    vi.spyOn(HTMLMediaElement.prototype, 'seeking', 'get').mockImplementation(() => own(media) > 0 && !landed)
    hls.trigger(Events.BUFFER_CODECS, { video: { id: 'main' } })
    hls.trigger(Events.FRAG_BUFFERED, mainFragment)
    media.currentTime = 20
    pass(1100)
    expect(own(media)).toBe(20)
    media.currentTime = 5
    landed = true
    media.dispatchEvent(new Event('seeked'))
    pass(1000)
    expect(own(media)).toBe(20)
    width = 640
    media.dispatchEvent(new Event('resize'))
    expect(own(media)).toBe(5)
  })

  it('carries a held seek over a re-attach of the same element, and drops it when the element is let go', () => {
    const { hls, media } = attached()
    hls.trigger(Events.FRAG_BUFFERED, mainFragment)
    media.currentTime = 4
    hls.trigger(Events.MEDIA_DETACHING)
    expect(Object.hasOwn(media, 'currentTime')).toBe(false)
    hls.trigger(Events.MEDIA_ATTACHED, { media })
    expect(media.currentTime).toBe(4)
    hls.trigger(Events.FRAG_BUFFERED, mainFragment)
    pass(1100)
    expect(own(media)).toBe(4)

    const other = attached()
    other.hls.trigger(Events.FRAG_BUFFERED, mainFragment)
    other.media.currentTime = 4
    other.hls.trigger(Events.MEDIA_DETACHING)
    pass(2000)
    expect(other.media.currentTime).toBe(0)
    expect(Object.hasOwn(other.media, 'currentTime')).toBe(false)
  })
})
