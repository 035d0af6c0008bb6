import { afterEach, describe, expect, it } from 'vitest'
import type { Channel, XtreamCredentials } from '@/domain/channel'
import type { EpgProgramme } from './epg-programme'
import { blockPlacement, blockState, gridWindow, hourMarks, nowLineX, TIMELINE_WIDTH } from './grid-geometry'

const MINUTE = 60_000
const HOUR = 60 * MINUTE
const now = Date.UTC(2024, 5, 1, 12, 20)
const window = gridWindow(now)
const show = (from: number, to: number): EpgProgramme => ({
  channelId: 'c',
  title: 't',
  start: now + from,
  stop: now + to,
})

const zoneAtStart = process.env.TZ
afterEach(() => {
  process.env.TZ = zoneAtStart
})

describe('grid geometry', () => {
  it.each([
    ['5 h ago to 1 h ago', show(-5 * HOUR, -HOUR), { left: 240, width: 960 }],
    ['8 h ago to 30 min ahead, clipped at the start', show(-8 * HOUR, 30 * MINUTE), { left: 0, width: 1560 }],
    ['20 seconds long', show(0, 20_000), { left: 1440, width: 2 }],
    ['running past the window end', show(17 * HOUR, 20 * HOUR), { left: 5520, width: 240 }],
    ['ending exactly at the window start', show(-8 * HOUR, -6 * HOUR), null],
    ['starting exactly at the window end', show(18 * HOUR, 19 * HOUR), null],
  ])('places a programme %s', (_, programme, placement) => {
    expect(blockPlacement(programme, window)).toEqual(placement)
  })

  it('draws the now line 1600 px from the left and a mark at every full local hour', () => {
    expect(nowLineX(window, now)).toBe(1600)
    for (const zone of ['UTC', 'Asia/Kolkata']) {
      process.env.TZ = zone
      const marks = hourMarks(window)
      expect(marks).toHaveLength(24)
      expect(marks.every((mark) => new Date(mark.at).getMinutes() === 0)).toBe(true)
      expect(marks.every((mark) => mark.x >= 0 && mark.x < TIMELINE_WIDTH)).toBe(true)
    }
  })
})

describe('blockState', () => {
  const credentials: XtreamCredentials = { server: 'http://h', username: 'u', password: 'p' }
  const archive: Channel = {
    name: 'A',
    url: 'http://h/live/u/p/7.m3u8',
    id: 'a',
    tvArchive: true,
    tvArchiveDuration: 2,
  }
  const past = show(-2 * HOUR, -HOUR)
  it.each([
    ['on air', show(-MINUTE, MINUTE), archive, credentials, 'live'],
    ['past, archived, inside the window', past, archive, credentials, 'catch-up'],
    ['future', show(HOUR, 2 * HOUR), archive, credentials, 'disabled'],
    ['past without an Xtream Codes account', past, archive, null, 'disabled'],
    ['past on a channel without archive', past, { ...archive, tvArchive: false }, credentials, 'disabled'],
    ['past with no archive length', past, { ...archive, tvArchiveDuration: undefined }, credentials, 'disabled'],
    ['past, older than the archive', show(-3 * 24 * HOUR, -3 * 24 * HOUR + HOUR), archive, credentials, 'disabled'],
    ['past on a URL without a stream id', past, { ...archive, url: 'http://h/stream.ts' }, credentials, 'disabled'],
  ] as const)('%s', (_, programme, channel, account, state) => {
    expect(blockState(programme, channel, account, now)).toBe(state)
  })
})
