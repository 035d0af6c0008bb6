import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { gateSeeks, heldSeek, ownPosition as own } from './seek-gate'

describe('gateSeeks', () => {
  // The element's own state: where it is, and whether a seek of its own is under way.
  let seeking = false
  const { prototype } = HTMLMediaElement
  const seekedAt = (media: HTMLMediaElement) => {
    seeking = false
    media.dispatchEvent(new Event('seeked'))
  }

  beforeEach(() => {
    seeking = false
    vi.spyOn(prototype, 'seeking', 'get').mockImplementation(() => seeking)
  })
  afterEach(() => vi.restoreAllMocks())

  it('makes the last seek held once every hold is released, and answers meanwhile as seeking there', () => {
    const media = document.createElement('video')
    const gate = gateSeeks(media)
    const first = gate.hold()
    const second = gate.hold()
    media.currentTime = 3
    media.currentTime = 8
    expect([own(media), media.currentTime, media.seeking]).toEqual([0, 8, true])
    first()
    first()
    expect(own(media)).toBe(0)
    second()
    expect([own(media), media.currentTime]).toEqual([8, 8])
    expect(gate.holding).toBe(false)
  })

  it('makes one seek at a time: those asked for while one is under way wait for its end, and only the last is made', () => {
    const media = document.createElement('video')
    gateSeeks(media)
    media.currentTime = 5
    seeking = true
    media.currentTime = 30
    media.currentTime = 12
    // The data is loaded for the seek under way: the element reads as where that one goes.
    expect([own(media), media.currentTime, heldSeek(media)]).toEqual([5, 5, 12])
    seekedAt(media)
    expect([own(media), heldSeek(media)]).toEqual([12, undefined])
  })

  it("makes the seek wanted over the element's own once that one has not ended in 1.5 s, never past a hold", () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'performance'] })
    const media = document.createElement('video')
    const gate = gateSeeks(media)
    media.currentTime = 2
    seeking = true
    vi.advanceTimersByTime(1000)
    media.currentTime = 11
    vi.advanceTimersByTime(499)
    expect([own(media), heldSeek(media)]).toEqual([2, 11])
    vi.advanceTimersByTime(1)
    expect([own(media), heldSeek(media)]).toEqual([11, undefined])

    const release = gate.hold()
    media.currentTime = 30
    vi.advanceTimersByTime(5000)
    expect(own(media)).toBe(11)
    release()
    expect(own(media)).toBe(30)
    vi.useRealTimers()
  })

  it('lets a hole jump through while a seek is stuck, but never past a hold', () => {
    const media = document.createElement('video')
    const gate = gateSeeks(media)
    media.currentTime = 5
    seeking = true
    gate.asItIs(() => {
      expect(media.currentTime).toBe(5)
      media.currentTime = 5.2
    })
    expect(own(media)).toBe(5.2)
    const release = gate.hold()
    gate.asItIs(() => (media.currentTime = 6))
    expect(own(media)).toBe(5.2)
    seekedAt(media)
    release()
    expect(own(media)).toBe(6)
  })

  it('gives the element back its own properties with the seek still held, and starts from a carried one', () => {
    const media = document.createElement('video')
    const gate = gateSeeks(media)
    gate.hold()
    media.currentTime = 9
    expect(gate.remove()).toBe(9)
    expect(Object.hasOwn(media, 'currentTime') || Object.hasOwn(media, 'seeking')).toBe(false)
    expect(own(media)).toBe(0)

    const next = gateSeeks(media, 9)
    expect(media.currentTime).toBe(9)
    const release = next.hold()
    release()
    expect(own(media)).toBe(9)
  })
})
