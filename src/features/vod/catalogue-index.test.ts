import { describe, expect, it } from 'vitest'
import {
  allCount,
  buildCatalogueIndex,
  categoryCount,
  favoritePositions,
  orderedTitles,
  searchTitles,
  selectedPositions,
  visiblePositions,
  type Positions,
  type PosterItem,
} from './catalogue-index'
import { COLUMNS, rowCount, rowTitles } from './grid-rows'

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
const ids = (positions: Positions) => positions.map((position) => catalogue[position].id)
const names = (titles: readonly PosterItem[]) => titles.map((item) => item.name)

describe('catalogue counts and selections', () => {
  const hidden = new Set(['crime'])
  const favorites = favoritePositions(index, new Set(['fav:2', 'fav:3', 'fav:9']), key)
  const selected = (selection: string, hiddenIds = hidden) =>
    selectedPositions(index, selection, visiblePositions(index, hiddenIds), favorites)

  it('counts hidden and favourite titles where each entry says', () => {
    expect([categoryCount(index, 'drama'), categoryCount(index, 'crime'), categoryCount(index, 'empty')]).toEqual([
      2, 2, 0,
    ])
    expect(allCount(index, new Set())).toBe(5)
    // A hidden favourite still counts and shows under Favorite, but not under All.
    expect(allCount(index, hidden)).toBe(3)
    expect(ids(favorites)).toEqual(['2', '3'])
    expect(ids(selected('favorite'))).toEqual(['2', '3'])
    expect(ids(selected('all'))).toEqual(['1', '3', '5'])
  })

  it('shows a hidden category when it is the selected one, and an unknown one under All only', () => {
    expect(ids(selected('crime'))).toEqual(['2', '4'])
    expect(ids(selected('all', new Set()))).toContain('5')
  })

  it('searches names without regard to case, within the selection and in its order', () => {
    const all = orderedTitles(index, selected('all', new Set()), 'name-desc')
    expect(names(searchTitles(all, 'HE'))).toEqual(['Her', 'Heat'])
    expect(names(searchTitles(orderedTitles(index, selected('drama'), 'name-asc'), 'r'))).toEqual(['Arrival', 'Her'])
    expect(searchTitles(all, '')).toBe(all.titles)
  })

  it('sorts a selection once per order and keeps the result while the selection lives', () => {
    const drama = selected('drama')
    const first = orderedTitles(index, drama, 'name-desc')
    expect(names(first.titles)).toEqual(['Her', 'Arrival'])
    expect(orderedTitles(index, drama, 'name-desc')).toBe(first)
    expect(names(orderedTitles(index, drama, 'name-asc').titles)).toEqual(['Arrival', 'Her'])
  })
})

it.each([
  ['comfortable', 5, 3],
  ['compact', 4, 2],
] as const)('23 titles in %s density make %i rows, the last with %i tiles', (density, rows, last) => {
  const titles = Array.from({ length: 23 }, (_, i) => i)
  const columns = COLUMNS[density]
  const cut = Array.from({ length: rowCount(titles.length, columns) }, (_, row) => rowTitles(titles, columns, row))
  expect(cut.length).toBe(rows)
  expect(cut.at(-1)?.length).toBe(last)
  expect(cut.flat()).toEqual(titles)
})
