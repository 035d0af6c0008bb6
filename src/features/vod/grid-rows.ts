import type { LayoutDensity } from '@/features/app-state'

/** Tiles per row: fixed per density, so a virtual row is always one drawn row. */
export const COLUMNS: Record<LayoutDensity, number> = { comfortable: 5, compact: 7 }

/** A row's first height guess before it is measured. */
export const ROW_HEIGHT: Record<LayoutDensity, number> = { comfortable: 380, compact: 280 }

export function cutRows<T>(titles: readonly T[], columns: number): T[][] {
  const rows: T[][] = []
  for (let start = 0; start < titles.length; start += columns) rows.push(titles.slice(start, start + columns))
  return rows
}
