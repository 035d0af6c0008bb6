import { useMemo } from 'react'
import type { LayoutDensity } from '@/features/app-state'
import {
  allCount,
  buildCatalogueIndex,
  categoryCount,
  favoriteTitles,
  searchTitles,
  selectedTitles,
  type CategorySelection,
  type PosterItem,
} from '../catalogue-index'
import { COLUMNS, cutRows } from '../grid-rows'
import { sortPosterItems, type SortBy } from '../poster-sort'

interface PosterTitlesInput<T extends PosterItem> {
  items: readonly T[]
  favorites: readonly string[]
  favoriteKey: (item: T) => string
  hiddenIds: ReadonlySet<string>
  selection: CategorySelection
  searchTerm: string
  sortBy: SortBy
  density: LayoutDensity
}

/** Counts, filter, search, sort and rows, each recomputed only when its own inputs change. */
export function usePosterTitles<T extends PosterItem>(input: PosterTitlesInput<T>) {
  const { items, favorites, favoriteKey, hiddenIds, selection, searchTerm, sortBy, density } = input
  const index = useMemo(() => buildCatalogueIndex(items), [items])
  const favoriteSet = useMemo(() => new Set(favorites), [favorites])
  const favoriteList = useMemo(() => favoriteTitles(index, favoriteSet, favoriteKey), [index, favoriteSet, favoriteKey])
  const selected = useMemo(
    () => selectedTitles(index, selection, hiddenIds, favoriteList),
    [index, selection, hiddenIds, favoriteList],
  )
  const found = useMemo(() => searchTitles(index, selected, searchTerm), [index, selected, searchTerm])
  const sorted = useMemo(() => sortPosterItems(found, sortBy), [found, sortBy])
  const rows = useMemo(() => cutRows(sorted, COLUMNS[density]), [sorted, density])
  const counts = useMemo(
    () => ({
      all: allCount(index, hiddenIds),
      favorite: favoriteList.length,
      of: (categoryId: string) => categoryCount(index, categoryId),
    }),
    [index, hiddenIds, favoriteList],
  )
  return { rows, shownCount: found.length, counts }
}
