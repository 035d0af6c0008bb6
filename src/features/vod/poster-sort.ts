export type SortBy = 'date-desc' | 'date-asc' | 'name-asc' | 'name-desc' | 'rating-desc' | 'rating-asc'

export const SORT_OPTIONS: readonly { id: SortBy; label: string }[] = [
  { id: 'date-desc', label: 'Date Added (Latest First)' },
  { id: 'date-asc', label: 'Date Added (Oldest First)' },
  { id: 'name-asc', label: 'Name A-Z' },
  { id: 'name-desc', label: 'Name Z-A' },
  { id: 'rating-desc', label: 'Top Rated' },
  { id: 'rating-asc', label: 'Lowest Rated First' },
]

export interface Sortable {
  name: string
  rating?: number
  addedAt?: number
}

// One collator for every sort: building one per comparison costs more than the comparison.
const collator = new Intl.Collator()

/** Positions with the field sorted (stable), then those without it in their own order, whichever the direction. */
function sortByNumber(
  items: readonly Sortable[],
  positions: readonly number[],
  field: 'rating' | 'addedAt',
  descending: boolean,
): number[] {
  const present: number[] = []
  const missing: number[] = []
  for (const position of positions) (typeof items[position][field] === 'number' ? present : missing).push(position)
  const sign = descending ? -1 : 1
  present.sort((a, b) => sign * ((items[a][field] as number) - (items[b][field] as number)))
  return missing.length === 0 ? present : present.concat(missing)
}

/**
 * A sorted copy of a selection of `items`, given and returned as positions into `items` so that a
 * large catalogue is never copied; equal titles keep their catalogue order.
 */
export function sortPosterItems(items: readonly Sortable[], positions: readonly number[], sortBy: SortBy): number[] {
  switch (sortBy) {
    case 'date-desc':
      return sortByNumber(items, positions, 'addedAt', true)
    case 'date-asc':
      return sortByNumber(items, positions, 'addedAt', false)
    case 'rating-desc':
      return sortByNumber(items, positions, 'rating', true)
    case 'rating-asc':
      return sortByNumber(items, positions, 'rating', false)
    case 'name-asc':
      return positions.slice().sort((a, b) => collator.compare(items[a].name, items[b].name))
    case 'name-desc':
      return positions.slice().sort((a, b) => collator.compare(items[b].name, items[a].name))
  }
}
