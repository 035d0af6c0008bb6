interface Span {
  start: number
  end: number
}

/**
 * The scroll offset that shows the row whole by the least movement, or null when it already
 * shows: a row reaching past the bottom is aligned to the bottom, else one reaching above the
 * top to the top. Clamped to the scrollable range.
 */
export function scrollToShow(row: Span, view: Span, totalSize: number): number | null {
  const viewSize = view.end - view.start
  let target: number
  if (row.end >= view.end) target = row.end - viewSize
  else if (row.start <= view.start) target = row.start
  else return null
  return Math.min(Math.max(target, 0), Math.max(totalSize - viewSize, 0))
}
