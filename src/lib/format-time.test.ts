import { expect, it } from 'vitest'
import { formatTime } from './format-time'

it.each([
  [0, '0:00'],
  [-5, '0:00'],
  [59.9, '0:59'],
  [60, '1:00'],
  [754, '12:34'],
  [3599, '59:59'],
  [3600, '1:00:00'],
  [3725, '1:02:05'],
  [36000, '10:00:00'],
  [Number.NaN, '0:00'],
])('formatTime(%d) is %s', (seconds, text) => {
  expect(formatTime(seconds)).toBe(text)
})
