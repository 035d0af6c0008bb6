import { act, renderHook } from '@testing-library/react'
import { describe, expect, it } from 'vitest'
import { useSubtitleSync } from './use-subtitle-sync'

// jsdom has no text tracks: a track list with plain cue objects stands in.
function videoWithCues(...times: [number, number][]) {
  const cues = times.map(([startTime, endTime]) => ({ startTime, endTime }))
  const track = { kind: 'subtitles', cues: Object.assign([...cues], { length: cues.length }) }
  const video = document.createElement('video')
  Object.defineProperty(video, 'textTracks', {
    value: [track, { kind: 'metadata', cues: [{ startTime: 9, endTime: 9 }] }],
  })
  return { ref: { current: video }, cues, track }
}

describe('useSubtitleSync', () => {
  it('clamps and rounds the offset and shifts from the unshifted times, also cues that come later', () => {
    const { ref, cues, track } = videoWithCues([1, 2])
    const { result } = renderHook(() => useSubtitleSync(ref, 'http://a/1.m3u8'))
    for (let i = 0; i < 21; i++) act(() => result.current.adjustSubtitleOffset(0.5))
    expect(result.current.subtitleOffset).toBe(10)
    act(() => result.current.setSubtitleOffset(-9.8))
    act(() => result.current.adjustSubtitleOffset(-0.5))
    expect(result.current.subtitleOffset).toBe(-10)
    act(() => result.current.setSubtitleOffset(2))
    expect(cues[0]).toEqual({ startTime: 3, endTime: 4 })
    const late = { startTime: 5, endTime: 6 }
    track.cues.push(late)
    act(() => result.current.setSubtitleOffset(2.5))
    expect(late).toEqual({ startTime: 7.5, endTime: 8.5 })
    expect(cues[0]).toEqual({ startTime: 3.5, endTime: 4.5 })
  })

  it('puts cues back to their own times before a new URL resets the offset', () => {
    const { ref, cues } = videoWithCues([10, 12])
    const { result, rerender } = renderHook(({ url }) => useSubtitleSync(ref, url), {
      initialProps: { url: 'http://a/1.m3u8' },
    })
    act(() => result.current.setSubtitleOffset(3))
    expect(cues[0]).toEqual({ startTime: 13, endTime: 15 })
    rerender({ url: 'http://a/2.m3u8' })
    expect(result.current.subtitleOffset).toBe(0)
    expect(cues[0]).toEqual({ startTime: 10, endTime: 12 })
  })
})
