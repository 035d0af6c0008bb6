import { useLayoutEffect, useMemo, useRef, useState, type RefObject } from 'react'
import { scrollToShow } from './keep-in-view'
import { MAX_SCROLL_HEIGHT, scrollScale } from './scroll-scale'

/**
 * Where rows stand: every row `rowHeight` tall except the (at most two) section rows, after
 * `leading` pixels kept free above the first (a sticky header's room).
 */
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
  sectionHeight: number = rowHeight,
  leading = 0,
): RowGeometry {
  const extra = sectionHeight - rowHeight
  const sectionsBefore = (index: number) => sectionRows.filter((row) => row < index).length
  return {
    count,
    total: leading + count * rowHeight + sectionRows.length * extra,
    start: (index) => leading + index * rowHeight + sectionsBefore(index) * extra,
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
  /** Where the row is drawn in the box's scroll space. */
  start: number
  size: number
}

export interface RowWindow {
  rows: WindowRow[]
  /** The height of the box's content: the list's own, or the cap's when it is taller. */
  height: number
  /**
   * The list is taller than its scroll space: its content must clip what it draws, or the rows
   * drawn below the view make the scroll space taller.
   */
  scaled: boolean
}

/**
 * The rows in view of the scroll box plus `overscan` either side. Sizes come from the geometry
 * alone, so a list of a million rows costs no more than one of a hundred: nothing is measured
 * or kept per row. A list taller than the engines allow an element to be is drawn in a scaled
 * scroll space (`scrollScale`), its rows shifted to where the scroll offset maps.
 */
export function useRowWindow(
  scrollRef: RefObject<HTMLElement | null>,
  geometry: RowGeometry,
  overscan: number,
): RowWindow {
  // A box never shows more than the window's height: rows for that fill it at its first paint.
  // Its own height comes from the resize observer's first report, made after the page's layout;
  // asking the box in the mount's layout effect instead forced that layout, and a second render
  // with it, into the task that mounts the screen.
  const [view, setView] = useState(() => ({ top: 0, height: window.innerHeight, client: window.innerHeight }))
  const scaled = useRef(false)
  useLayoutEffect(() => {
    scaled.current = geometry.total > MAX_SCROLL_HEIGHT
  }, [geometry])
  useLayoutEffect(() => {
    const box = scrollRef.current
    if (!box) return
    // The rows drawn for a taller view cover a box that only got shorter, as the first report
    // usually finds: no second render of the freshly painted list for it. A scaled list maps
    // its offsets by the box's exact height, which it must follow.
    const follow = () =>
      setView((before) =>
        before.top === box.scrollTop &&
        box.clientHeight <= before.height &&
        (!scaled.current || box.clientHeight === before.client)
          ? before
          : { top: box.scrollTop, height: box.clientHeight, client: box.clientHeight },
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
    const scale = scrollScale(geometry.total, view.client)
    const scaled = scale.height < geometry.total
    if (geometry.count === 0) return { rows: [], height: scale.height, scaled }
    const top = scale.toVirtual(view.top)
    const shift = view.top - top
    const first = Math.max(rowAt(geometry, top) - overscan, 0)
    const last = Math.min(rowAt(geometry, top + view.height) + overscan, geometry.count - 1)
    const rows: WindowRow[] = []
    for (let index = first; index <= last; index++)
      rows.push({ index, start: geometry.start(index) + shift, size: geometry.size(index) })
    return { rows, height: scale.height, scaled }
  }, [geometry, view, overscan])
}

/** Scrolls the box the least that shows the row whole, in the list's scaled scroll space. */
export function scrollRowIntoView(box: HTMLElement, geometry: RowGeometry, index: number): void {
  const scale = scrollScale(geometry.total, box.clientHeight)
  const start = geometry.start(index)
  const top = scale.toVirtual(box.scrollTop)
  const target = scrollToShow(
    { start, end: start + geometry.size(index) },
    { start: top, end: top + box.clientHeight },
    geometry.total,
  )
  if (target !== null) box.scrollTop = scale.toScroll(target, target > top ? 'up' : 'down')
}
