import { describe, expect, it } from 'vitest'
import { categoriesMatching, hiddenAfterSave } from './category-selection'

const categories = ['News', 'Movies', 'Kids'].map((name, i) => ({ id: name, name, count: i + 1 }))

describe('hiddenAfterSave', () => {
  it.each([
    [
      'keeps unlisted hidden ids first, in their order, then the unticked rows',
      ['Old', 'Movies', 'Gone'],
      ['News'],
      ['Old', 'Gone', 'Movies', 'Kids'],
    ],
    ['unhides a ticked row', ['Kids'], ['News', 'Movies', 'Kids'], []],
    ['hides everything when nothing is ticked', [], [], ['News', 'Movies', 'Kids']],
  ])('%s', (_, previous, ticked, expected) => {
    expect([...hiddenAfterSave(previous, categories, new Set(ticked))]).toEqual(expected)
  })
})

it('categoriesMatching filters names by a case-insensitive substring, an empty term keeps all', () => {
  expect(categoriesMatching(categories, 'I').map((c) => c.name)).toEqual(['Movies', 'Kids'])
  expect(categoriesMatching(categories, '')).toEqual(categories)
  expect(categoriesMatching(categories, 'zz')).toEqual([])
})
