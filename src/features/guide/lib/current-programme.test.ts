import { describe, expect, it } from 'vitest'
import { EMPTY, pickCurrentAndNext } from './current-programme'
import type { EpgProgramme } from './epg-programme'

const at = (hour: number, minute = 0) => Date.UTC(2024, 0, 1, hour, minute)
const entry = (title: string, start: number, stop: number): EpgProgramme => ({ channelId: 'c', title, start, stop })

const ten = entry('ten', at(10), at(11))
const elevenThirty = entry('eleven-thirty', at(11, 30), at(12))
const eleven = entry('eleven', at(11), at(12))
const insideTen = entry('inside', at(10, 15), at(10, 45))

describe('pickCurrentAndNext', () => {
  it.each([
    ['a gap before the next', [elevenThirty, ten], at(10, 30), { programme: ten, next: elevenThirty, progress: 0.5 }],
    ['the end excluded, the start included', [ten, eleven], at(11), { programme: eleven, next: null, progress: 0 }],
    [
      'entries starting inside the current one are passed over',
      [ten, insideTen, elevenThirty],
      at(10, 5),
      { programme: ten, next: elevenThirty, progress: 5 / 60 },
    ],
    ['nothing on air', [ten], at(9), EMPTY],
    ['an empty list', [], at(10), EMPTY],
  ])('%s', (_, programmes, now, expected) => {
    expect(pickCurrentAndNext(programmes, now)).toEqual(expected)
  })

  it('takes the first of equal starts in stored order', () => {
    const twin = entry('twin', at(10), at(11))
    expect(pickCurrentAndNext([ten, twin], at(10, 30)).programme).toBe(ten)
  })
})
