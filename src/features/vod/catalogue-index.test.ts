import { describe, expect, it } from 'vitest'
import {
  allCount,
  buildCatalogueIndex,
  categoryCount,
  favoriteTitles,
  searchTitles,
  selectedTitles,
  type PosterItem,
} from './catalogue-index'
import { COLUMNS, cutRows } from './grid-rows'

const title = (id: string, name: string, categoryId: string): PosterItem => ({ id, name, categoryId })
const catalogue = [
  title('1', 'Arrival', 'drama'),
  title('2', 'Heat', 'crime'),
  title('3', 'Her', 'drama'),
  title('4', 'Ronin', 'crime'),
  title('5', 'Orphan', 'gone'), // a category the provider does not list
]
const index = buildCatalogueIndex(catalogue)
const key = (item: PosterItem) => `fav:${item.id}`
const ids = (titles: readonly PosterItem[]) => titles.map((item) => item.id)

describe('catalogue counts and selections', () => {
  const hidden = new Set(['crime'])
  const favorites = favoriteTitles(index, new Set(['fav:2', 'fav:3', 'fav:9']), key)

  it('counts hidden and favourite titles where each entry says', () => {
    expect([categoryCount(index, 'drama'), categoryCount(index, 'crime'), categoryCount(index, 'empty')]).toEqual([
      2, 2, 0,
    ])
    expect(allCount(index, new Set())).toBe(5)
    // A hidden favourite still counts and shows under Favorite, but not under All.
    expect(allCount(index, hidden)).toBe(3)
    expect(ids(favorites)).toEqual(['2', '3'])
    expect(ids(selectedTitles(index, 'favorite', hidden, favorites))).toEqual(['2', '3'])
    expect(ids(selectedTitles(index, 'all', hidden, favorites))).toEqual(['1', '3', '5'])
  })

  it('shows a hidden category when it is the selected one, and an unknown one under All only', () => {
    expect(ids(selectedTitles(index, 'crime', hidden, favorites))).toEqual(['2', '4'])
    expect(ids(selectedTitles(index, 'all', new Set(), favorites))).toContain('5')
  })

  it('searches names without regard to case, within the selection', () => {
    const all = selectedTitles(index, 'all', new Set(), favorites)
    expect(ids(searchTitles(index, all, 'HE'))).toEqual(['2', '3'])
    expect(ids(searchTitles(index, selectedTitles(index, 'drama', hidden, favorites), 'r'))).toEqual(['1', '3'])
    expect(searchTitles(index, all, '')).toBe(all)
  })
})

it.each([
  ['comfortable', 5, 3],
  ['compact', 4, 2],
] as const)('23 titles in %s density make %i rows, the last with %i tiles', (density, rows, last) => {
  const cut = cutRows(
    Array.from({ length: 23 }, (_, i) => i),
    COLUMNS[density],
  )
  expect(cut.length).toBe(rows)
  expect(cut.at(-1)?.length).toBe(last)
  expect(cut.flat()).toEqual(Array.from({ length: 23 }, (_, i) => i))
})
