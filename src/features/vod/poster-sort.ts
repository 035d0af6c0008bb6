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

const byName = (a: Sortable, b: Sortable) => collator.compare(a.name, b.name)
const byNameReversed = (a: Sortable, b: Sortable) => collator.compare(b.name, a.name)

/** Titles with the field sorted (stable), then those without it in their own order, whichever the direction. */
function sortByNumber<T extends Sortable>(items: readonly T[], field: 'rating' | 'addedAt', descending: boolean): T[] {
  const present: T[] = []
  const missing: T[] = []
  for (const item of items) (typeof item[field] === 'number' ? present : missing).push(item)
  const sign = descending ? -1 : 1
  present.sort((a, b) => sign * ((a[field] as number) - (b[field] as number)))
  return missing.length === 0 ? present : present.concat(missing)
}

/** A sorted copy; equal titles keep their catalogue order. */
export function sortPosterItems<T extends Sortable>(items: readonly T[], sortBy: SortBy): T[] {
  switch (sortBy) {
    case 'date-desc':
      return sortByNumber(items, 'addedAt', true)
    case 'date-asc':
      return sortByNumber(items, 'addedAt', false)
    case 'rating-desc':
      return sortByNumber(items, 'rating', true)
    case 'rating-asc':
      return sortByNumber(items, 'rating', false)
    case 'name-asc':
      return items.slice().sort(byName)
    case 'name-desc':
      return items.slice().sort(byNameReversed)
  }
}
