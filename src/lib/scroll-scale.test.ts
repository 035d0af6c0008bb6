import { describe, expect, it } from 'vitest'
import { MAX_SCROLL_HEIGHT, scrollScale } from './scroll-scale'

const MILLION_ROWS = 1_000_000 * 44
const VIEW = 600

describe('scrollScale', () => {
  it.each([
    // [case, total, scroll offset, list offset shown at the top]
    ['a list within the cap maps one to one', 4_400_000, 123_456, 123_456],
    ['a list exactly at the cap', MAX_SCROLL_HEIGHT, MAX_SCROLL_HEIGHT - VIEW, MAX_SCROLL_HEIGHT - VIEW],
    ['a scaled list starts at its start', MILLION_ROWS, 0, 0],
    [
      'a scaled list ends a view before the end of its space',
      MILLION_ROWS,
      MAX_SCROLL_HEIGHT - 2 * VIEW,
      MILLION_ROWS - VIEW,
    ],
    [
      'where an engine stops short of the end, the end shows',
      MILLION_ROWS,
      MAX_SCROLL_HEIGHT - VIEW - 26,
      MILLION_ROWS - VIEW,
    ],
    ['the nominal end of its space shows the end', MILLION_ROWS, MAX_SCROLL_HEIGHT - VIEW, MILLION_ROWS - VIEW],
    [
      'halfway through the scroll range is halfway through the list',
      MILLION_ROWS,
      (MAX_SCROLL_HEIGHT - 2 * VIEW) / 2,
      (MILLION_ROWS - VIEW) / 2,
    ],
    ['an offset past the scroll range stays at the end', MILLION_ROWS, MAX_SCROLL_HEIGHT, MILLION_ROWS - VIEW],
    ['a negative offset (overscroll) stays at the start', MILLION_ROWS, -40, 0],
  ])('%s', (_, total, scrollTop, virtualTop) => {
    const scale = scrollScale(total, VIEW)
    expect(scale.height).toBe(Math.min(total, MAX_SCROLL_HEIGHT))
    expect(scale.toVirtual(scrollTop)).toBe(virtualTop)
  })

  it('gives a scaled list a scroll space under the engines’ 2^25 px cap at any size', () => {
    for (const total of [MAX_SCROLL_HEIGHT + 1, 2 ** 25, MILLION_ROWS, 10_000_000 * 44])
      expect(scrollScale(total, VIEW).height).toBeLessThan(2 ** 25)
  })

  // Scrolling a row into view: the offset found must show at least what was asked, on the side asked.
  it.each([0, 1, 43, 44 * 762_600, 44 * 999_999 - VIEW, MILLION_ROWS - VIEW - 1, MILLION_ROWS - VIEW])(
    'maps list offset %d back to a scroll offset that shows it',
    (virtualTop) => {
      const scale = scrollScale(MILLION_ROWS, VIEW)
      const up = scale.toScroll(virtualTop, 'up')
      const down = scale.toScroll(virtualTop, 'down')
      for (const offset of [up, down]) expect(Number.isInteger(offset)).toBe(true)
      expect(scale.toVirtual(up)).toBeGreaterThanOrEqual(virtualTop)
      expect(scale.toVirtual(down)).toBeLessThanOrEqual(virtualTop)
      // Never more than one scroll pixel's worth away: a 44 px row cut by it still shows.
      expect(scale.toVirtual(up) - scale.toVirtual(down)).toBeLessThanOrEqual(
        Math.ceil(MILLION_ROWS / MAX_SCROLL_HEIGHT),
      )
    },
  )
})
