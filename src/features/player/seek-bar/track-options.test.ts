import { describe, expect, it } from 'vitest'
import { formatOffset, hasTrackGroup, levelLabel, trackLabel } from './track-options'

describe('the tracks group and its labels', () => {
  it.each([
    [{ levels: 1, audioTracks: 0, subtitleTracks: 0 }, false],
    [{ levels: 1, audioTracks: 1, subtitleTracks: 0 }, false],
    [{ levels: 2, audioTracks: 1, subtitleTracks: 0 }, true],
    [{ levels: 1, audioTracks: 2, subtitleTracks: 0 }, true],
    [{ levels: 0, audioTracks: 0, subtitleTracks: 1 }, true],
  ])('%o shows the group: %s', (counts, shown) => {
    expect(hasTrackGroup(counts)).toBe(shown)
  })

  it('names levels, tracks and offsets', () => {
    expect(levelLabel({ height: 720, bitrate: 3_000_000 })).toBe('720p')
    expect(levelLabel({ height: 0, bitrate: 2_499_600 })).toBe('2500 kbps')
    expect(levelLabel({ height: 0, bitrate: 0 })).toBe('Unknown')
    expect(trackLabel({ id: 0, name: 'English', lang: 'en' }, 0)).toBe('English')
    expect(trackLabel({ id: 1, name: '', lang: 'fr' }, 1)).toBe('fr')
    expect(trackLabel({ id: 2, name: '', lang: undefined }, 1)).toBe('Track 2')
    expect([1.5, 0, -0.5].map(formatOffset)).toEqual(['+1.5s', '0.0s', '-0.5s'])
  })
})
