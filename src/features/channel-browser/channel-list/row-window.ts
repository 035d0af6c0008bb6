import { useLayoutEffect, useMemo, useState, type RefObject } from 'react'

/** Where rows stand: every row `rowHeight` tall except the (at most two) section rows. */
export interface RowGeometry {
  count: number
  total: number
  start: (index: number) => number
  size: (index: number) => number
}

export function rowGeometry(
  count: number,
  sectionRows: readonly number[],
  rowHeight: number,
  sectionHeight: number,
): RowGeometry {
  const extra = sectionHeight - rowHeight
  const sectionsBefore = (index: number) => sectionRows.filter((row) => row < index).length
  return {
    count,
    total: count * rowHeight + sectionRows.length * extra,
    start: (index) => index * rowHeight + sectionsBefore(index) * extra,
    size: (index) => (sectionRows.includes(index) ? sectionHeight : rowHeight),
  }
}

/** The index of the row at `offset` (clamped to the rows), by bisection on the starts. */
function rowAt(geometry: RowGeometry, offset: number): number {
  let low = 0
  let high = geometry.count - 1
  while (low < high) {
    const middle = (low + high + 1) >> 1
    if (geometry.start(middle) <= offset) low = middle
    else high = middle - 1
  }
  return low
}

export interface WindowRow {
  index: number
  start: number
  size: number
}

/**
 * The rows in view of the scroll box plus `overscan` either side. Sizes come from the geometry
 * alone, so a list of a million rows costs no more than one of a hundred: nothing is measured
 * or kept per row.
 */
export function useRowWindow(
  scrollRef: RefObject<HTMLElement | null>,
  geometry: RowGeometry,
  overscan: number,
): WindowRow[] {
  // A box never shows more than the window's height: rows for that fill it at its first paint.
  // Its own height comes from the resize observer's first report, made after the page's layout;
  // asking the box in the mount's layout effect instead forced that layout, and a second render
  // with it, into the task that mounts the screen.
  const [view, setView] = useState(() => ({ top: 0, height: window.innerHeight }))
  useLayoutEffect(() => {
    const box = scrollRef.current
    if (!box) return
    // The rows drawn for a taller view cover a box that only got shorter, as the first report
    // usually finds: no second render of the freshly painted list for it.
    const follow = () =>
      setView((before) =>
        before.top === box.scrollTop && box.clientHeight <= before.height
          ? before
          : { top: box.scrollTop, height: box.clientHeight },
      )
    box.addEventListener('scroll', follow, { passive: true })
    const resizes = typeof ResizeObserver === 'undefined' ? undefined : new ResizeObserver(follow)
    if (resizes) resizes.observe(box)
    else follow()
    return () => {
      box.removeEventListener('scroll', follow)
      resizes?.disconnect()
    }
  }, [scrollRef])

  return useMemo(() => {
    if (geometry.count === 0) return []
    const first = Math.max(rowAt(geometry, view.top) - overscan, 0)
    const last = Math.min(rowAt(geometry, view.top + view.height) + overscan, geometry.count - 1)
    const rows: WindowRow[] = []
    for (let index = first; index <= last; index++)
      rows.push({ index, start: geometry.start(index), size: geometry.size(index) })
    return rows
  }, [geometry, view, overscan])
}
