import { sortPosterItems, type SortBy } from './poster-sort'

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

/** A selection of the catalogue as positions into its items, in catalogue order. */
export type Positions = readonly number[]

/** Titles in one order, with their lower-case names alongside for the search. */
export interface OrderedTitles<T> {
  titles: readonly T[]
  lowerNames: readonly string[]
}

/**
 * Built once per catalogue, so that switching category, counting, searching and sorting a
 * catalogue of 100,000 titles never lower-cases, groups or sorts the same titles twice.
 */
export interface CatalogueIndex<T extends PosterItem> {
  items: readonly T[]
  /** By catalogue position. */
  lowerNames: readonly string[]
  all: Positions
  byCategory: ReadonlyMap<string, Positions>
  /** Each selection's titles per order, kept while the selection lives. */
  ordered: WeakMap<Positions, Map<SortBy, OrderedTitles<T>>>
}

export function buildCatalogueIndex<T extends PosterItem>(items: readonly T[]): CatalogueIndex<T> {
  const byCategory = new Map<string, number[]>()
  const lowerNames: string[] = new Array(items.length)
  const all: number[] = new Array(items.length)
  for (let position = 0; position < items.length; position++) {
    const item = items[position]
    const list = byCategory.get(item.categoryId)
    if (list) list.push(position)
    else byCategory.set(item.categoryId, [position])
    lowerNames[position] = item.name.toLowerCase()
    all[position] = position
  }
  return { items, lowerNames, all, byCategory, ordered: new WeakMap() }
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
export function favoritePositions<T extends PosterItem>(
  index: CatalogueIndex<T>,
  favorites: ReadonlySet<string>,
  favoriteKey: (item: T) => string,
): Positions {
  if (favorites.size === 0) return []
  return index.all.filter((position) => favorites.has(favoriteKey(index.items[position])))
}

/** What "All" shows: titles outside hidden categories. */
export function visiblePositions(index: CatalogueIndex<PosterItem>, hidden: ReadonlySet<string>): Positions {
  if (hidden.size === 0) return index.all
  return index.all.filter((position) => !hidden.has(index.items[position].categoryId))
}

/** The titles of the selected entry; a hidden category still shows when it is the selected one. */
export function selectedPositions(
  index: CatalogueIndex<PosterItem>,
  selection: CategorySelection,
  visible: Positions,
  favorites: Positions,
): Positions {
  if (selection === 'favorite') return favorites
  if (selection === 'all') return visible
  return index.byCategory.get(selection) ?? []
}

/** The selection's titles in `sortBy` order, sorted once per selection and order. */
export function orderedTitles<T extends PosterItem>(
  index: CatalogueIndex<T>,
  selection: Positions,
  sortBy: SortBy,
): OrderedTitles<T> {
  let orders = index.ordered.get(selection)
  if (!orders) index.ordered.set(selection, (orders = new Map()))
  let ordered = orders.get(sortBy)
  if (!ordered) {
    const positions = sortPosterItems(index.items, selection, sortBy)
    ordered = {
      titles: positions.map((position) => index.items[position]),
      lowerNames: positions.map((position) => index.lowerNames[position]),
    }
    orders.set(sortBy, ordered)
  }
  return ordered
}

/** Titles whose name contains the term, ignoring case, in their order; an empty term keeps all. */
export function searchTitles<T>(ordered: OrderedTitles<T>, term: string): readonly T[] {
  if (term === '') return ordered.titles
  const needle = term.toLowerCase()
  const found: T[] = []
  for (let i = 0; i < ordered.titles.length; i++)
    if (ordered.lowerNames[i].includes(needle)) found.push(ordered.titles[i])
  return found
}
