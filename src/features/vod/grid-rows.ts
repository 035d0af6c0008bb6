import type { LayoutDensity } from '@/features/app-state'

/** Tiles per row: fixed per density, so a virtual row is always one drawn row. */
export const COLUMNS: Record<LayoutDensity, number> = { comfortable: 5, compact: 7 }

/** A row's first height guess before it is measured. */
export const ROW_HEIGHT: Record<LayoutDensity, number> = { comfortable: 380, compact: 280 }

export const rowCount = (titleCount: number, columns: number) => Math.ceil(titleCount / columns)

/** The titles of one row, cut only when the row is drawn. */
export function rowTitles<T>(titles: readonly T[], columns: number, row: number): readonly T[] {
  return titles.slice(row * columns, (row + 1) * columns)
}
