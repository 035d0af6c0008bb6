import { expect, it } from 'vitest'
import { scrollToShow } from './keep-in-view'

const view = { start: 400, end: 800 }

it.each([
  ['below: its bottom meets the bottom', { start: 900, end: 944 }, 544],
  ['cut by the bottom edge', { start: 780, end: 824 }, 424],
  ['bottom exactly on the edge', { start: 756, end: 800 }, 400],
  ['above: its top meets the top', { start: 100, end: 144 }, 100],
  ['cut by the top edge', { start: 380, end: 424 }, 380],
  ['inside: no scroll', { start: 500, end: 544 }, null],
  ['last row: the end of the list', { start: 1956, end: 2000 }, 1600],
])('a row %s', (_, row, expected) => {
  expect(scrollToShow(row, view, 2000)).toBe(expected)
})

it('clamps to the scrollable range when the list is shorter than the view', () => {
  expect(scrollToShow({ start: 0, end: 44 }, { start: 10, end: 410 }, 300)).toBe(0)
})
