import { describe, expect, it } from 'vitest'
import { SORT_OPTIONS, sortPosterItems, type SortBy, type Sortable } from './poster-sort'

const titles: (Sortable & { id: string })[] = [
  { id: 'a', name: 'beta', addedAt: 200, rating: 7 },
  { id: 'b', name: 'Alpha' },
  { id: 'c', name: 'gamma', addedAt: 100, rating: 0 },
  { id: 'd', name: 'Beta', addedAt: 200, rating: 7 },
  { id: 'e', name: 'delta', addedAt: 300 },
  { id: 'f', name: 'épsilon', rating: 9.5 },
]
function sorted<T extends Sortable>(items: readonly T[], sortBy: SortBy): T[] {
  return sortPosterItems(
    items,
    items.map((_, position) => position),
    sortBy,
  ).map((position) => items[position])
}
const ids = (sortBy: SortBy) => sorted(titles, sortBy).map((title) => title.id)

describe('sortPosterItems', () => {
  it.each<[SortBy, string[]]>([
    // Undated and unrated titles come last in both directions, in catalogue order.
    ['date-desc', ['e', 'a', 'd', 'c', 'b', 'f']],
    ['date-asc', ['c', 'a', 'd', 'e', 'b', 'f']],
    // 0 is a rating: it leads under Lowest Rated First.
    ['rating-desc', ['f', 'a', 'd', 'c', 'b', 'e']],
    ['rating-asc', ['c', 'a', 'd', 'f', 'b', 'e']],
  ])('%s keeps equal values in catalogue order and missing values last', (sortBy, expected) => {
    expect(ids(sortBy)).toEqual(expected)
  })

  it('sorts names by the locale, Z-A being the exact reverse comparison', () => {
    const collator = new Intl.Collator()
    const ascending = sorted(titles, 'name-asc').map((title) => title.name)
    expect(ascending).toEqual(titles.map((title) => title.name).sort(collator.compare))
    expect(ascending.indexOf('épsilon')).toBeLessThan(ascending.indexOf('gamma'))
    expect(sorted(titles, 'name-desc').map((title) => title.name)).toEqual(
      titles.map((title) => title.name).sort((a, b) => collator.compare(b, a)),
    )
  })

  it('keeps names that compare equal in catalogue order in both directions', () => {
    const same = [
      { id: '1', name: 'Same' },
      { id: '2', name: 'Same' },
      { id: '3', name: 'Other' },
    ]
    expect(sorted(same, 'name-asc').map((title) => title.id)).toEqual(['3', '1', '2'])
    expect(sorted(same, 'name-desc').map((title) => title.id)).toEqual(['1', '2', '3'])
  })

  it('leaves its input alone and offers the six orders in menu order', () => {
    const before = titles.map((title) => title.id)
    for (const option of SORT_OPTIONS) sorted(titles, option.id)
    expect(titles.map((title) => title.id)).toEqual(before)
    expect(SORT_OPTIONS.map((option) => option.label)).toEqual([
      'Date Added (Latest First)',
      'Date Added (Oldest First)',
      'Name A-Z',
      'Name Z-A',
      'Top Rated',
      'Lowest Rated First',
    ])
  })
})
