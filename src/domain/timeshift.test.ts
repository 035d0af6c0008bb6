import { afterEach, describe, expect, it } from 'vitest'
import { buildTimeshiftUrl, catchupMinutes, extractStreamId, isWithinArchiveWindow } from './timeshift'

const zoneAtStart = process.env.TZ

afterEach(() => {
  process.env.TZ = zoneAtStart
})

describe('extractStreamId', () => {
  it.each([
    ['http://h:8080/live/user/pass/1234.m3u8', '1234'],
    ['http://h/live/us%20er/p%2Fw/1234.m3u8?token=a/b', '1234'],
    ['http://h/LIVE/user/pass/1234.M3U8', '1234'],
    ['http://h/live/user/pass/1234.ts', null],
    ['http://h/user/pass/1234.m3u8', null],
    ['http://h/live/user//1234.m3u8', null],
  ])('%s gives %s', (url, id) => {
    expect(extractStreamId(url)).toBe(id)
  })
})

describe('buildTimeshiftUrl', () => {
  // 09:07 on 5 March 2024 in UTC.
  const start = Date.UTC(2024, 2, 5, 9, 7)
  it.each([
    ['UTC', 'http://h:8080', 'http://h:8080/timeshift/my%20user/p%40ss/45/2024-03-05:09-07/1234.m3u8'],
    ['Asia/Kolkata', 'http://h:8080/', 'http://h:8080/timeshift/my%20user/p%40ss/45/2024-03-05:14-37/1234.m3u8'],
    ['America/New_York', 'http://h//', 'http://h//timeshift/my%20user/p%40ss/45/2024-03-05:04-07/1234.m3u8'],
  ])('writes the start in the computer’s zone (%s)', (zone, server, expected) => {
    process.env.TZ = zone
    expect(buildTimeshiftUrl(server, 'my user', 'p@ss', '1234', start, 45)).toBe(expected)
  })

  it.each([
    [20_000, 1],
    [30.5 * 60_000, 31],
    [45 * 60_000, 45],
  ])('asks for a programme of %d ms as %d minutes', (length, minutes) => {
    expect(catchupMinutes(0, length)).toBe(minutes)
  })
})

describe('isWithinArchiveWindow', () => {
  const now = Date.UTC(2024, 0, 10, 12)
  const minute = 60_000
  const day = 24 * 60 * minute
  const ended = (startAgo: number) => ({ start: now - startAgo, stop: now - minute })
  it.each([
    ['started 3 days minus a minute ago', ended(3 * day - minute), 3, true],
    ['started 3 days plus a minute ago', ended(3 * day + minute), 3, false],
    ['still on air', { start: now - minute, stop: now + minute }, 3, false],
    ['a fractional length', ended(day / 2 - minute), 0.5, true],
    ['no length', ended(minute * 2), undefined, false],
    ['length 0', ended(minute * 2), 0, false],
    ['a negative length', ended(minute * 2), -1, false],
    ['a length that is not a number', ended(minute * 2), NaN, false],
  ])('%s', (_, programme, days, expected) => {
    expect(isWithinArchiveWindow(programme, days, now)).toBe(expected)
  })
})
