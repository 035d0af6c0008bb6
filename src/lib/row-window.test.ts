import { expect, it } from 'vitest'
import { rowGeometry } from './row-window'

it('places rows of one height around the taller or shorter section rows', () => {
  const geometry = rowGeometry(8, [0, 5], 44, 28)
  expect([0, 1, 5, 6, 7].map(geometry.start)).toEqual([0, 28, 204, 232, 276])
  expect([0, 1, 5, 7].map(geometry.size)).toEqual([28, 44, 28, 44])
  expect(geometry.total).toBe(320)
  expect(rowGeometry(3, [], 32, 28).total).toBe(96)
  // Room left above the first row, as for a sticky header.
  const padded = rowGeometry(3, [], 64, 64, 32)
  expect([0, 2].map(padded.start)).toEqual([32, 160])
  expect(padded.total).toBe(224)
})
