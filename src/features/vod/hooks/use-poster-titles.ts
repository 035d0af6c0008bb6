import { useMemo } from 'react'
import {
  allCount,
  buildCatalogueIndex,
  categoryCount,
  favoritePositions,
  orderedTitles,
  searchTitles,
  selectedPositions,
  visiblePositions,
  type CategorySelection,
  type PosterItem,
} from '../catalogue-index'
import type { SortBy } from '../poster-sort'

interface PosterTitlesInput<T extends PosterItem> {
  items: readonly T[]
  favorites: readonly string[]
  favoriteKey: (item: T) => string
  hiddenIds: ReadonlySet<string>
  selection: CategorySelection
  searchTerm: string
  sortBy: SortBy
}

/**
 * Counts and the shown titles, each recomputed only when its own inputs change: a category
 * switch, a search or a sort change touches at most the selected titles, never the catalogue.
 */
export function usePosterTitles<T extends PosterItem>(input: PosterTitlesInput<T>) {
  const { items, favorites, favoriteKey, hiddenIds, selection, searchTerm, sortBy } = input
  const index = useMemo(() => buildCatalogueIndex(items), [items])
  const favoriteSet = useMemo(() => new Set(favorites), [favorites])
  const favoriteList = useMemo(
    () => favoritePositions(index, favoriteSet, favoriteKey),
    [index, favoriteSet, favoriteKey],
  )
  const visible = useMemo(() => visiblePositions(index, hiddenIds), [index, hiddenIds])
  const selected = selectedPositions(index, selection, visible, favoriteList)
  const ordered = useMemo(() => orderedTitles(index, selected, sortBy), [index, selected, sortBy])
  const titles = useMemo(() => searchTitles(ordered, searchTerm), [ordered, searchTerm])
  const counts = useMemo(
    () => ({
      all: allCount(index, hiddenIds),
      favorite: favoriteList.length,
      of: (categoryId: string) => categoryCount(index, categoryId),
    }),
    [index, hiddenIds, favoriteList],
  )
  return { titles, counts }
}
