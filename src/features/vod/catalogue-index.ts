/** What the grid needs of a title. `VodItem` and `SeriesItem` both fit. */
export interface PosterItem {
  id: string
  name: string
  poster?: string
  rating?: number
  addedAt?: number
  categoryId: string
}

/** 'all', 'favorite' or a provider category id. */
export type CategorySelection = string

/**
 * Built once per catalogue, so that switching category, counting and searching a catalogue of
 * 100,000 titles never lower-cases or groups the whole list again.
 */
export interface CatalogueIndex<T extends PosterItem> {
  items: readonly T[]
  byCategory: ReadonlyMap<string, readonly T[]>
  lowerNames: ReadonlyMap<T, string>
}

export function buildCatalogueIndex<T extends PosterItem>(items: readonly T[]): CatalogueIndex<T> {
  const byCategory = new Map<string, T[]>()
  const lowerNames = new Map<T, string>()
  for (const item of items) {
    const list = byCategory.get(item.categoryId)
    if (list) list.push(item)
    else byCategory.set(item.categoryId, [item])
    lowerNames.set(item, item.name.toLowerCase())
  }
  return { items, byCategory, lowerNames }
}

export function categoryCount(index: CatalogueIndex<PosterItem>, categoryId: string): number {
  return index.byCategory.get(categoryId)?.length ?? 0
}

/** Titles outside hidden categories; a title whose category the provider does not list counts here. */
export function allCount(index: CatalogueIndex<PosterItem>, hidden: ReadonlySet<string>): number {
  let count = index.items.length
  for (const id of hidden) count -= categoryCount(index, id)
  return count
}

/** Favourites, hidden categories included. */
export function favoriteTitles<T extends PosterItem>(
  index: CatalogueIndex<T>,
  favorites: ReadonlySet<string>,
  favoriteKey: (item: T) => string,
): T[] {
  return favorites.size === 0 ? [] : index.items.filter((item) => favorites.has(favoriteKey(item)))
}

/** The titles of the selected entry, in catalogue order. */
export function selectedTitles<T extends PosterItem>(
  index: CatalogueIndex<T>,
  selection: CategorySelection,
  hidden: ReadonlySet<string>,
  favorites: readonly T[],
): readonly T[] {
  if (selection === 'favorite') return favorites
  if (selection !== 'all') return index.byCategory.get(selection) ?? []
  return hidden.size === 0 ? index.items : index.items.filter((item) => !hidden.has(item.categoryId))
}

/** Titles whose name contains the term, ignoring case; an empty term keeps all. */
export function searchTitles<T extends PosterItem>(index: CatalogueIndex<T>, titles: readonly T[], term: string) {
  if (term === '') return titles
  const needle = term.toLowerCase()
  return titles.filter((item) => (index.lowerNames.get(item) ?? item.name.toLowerCase()).includes(needle))
}
