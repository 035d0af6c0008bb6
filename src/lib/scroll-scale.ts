/**
 * The tallest scroll space a virtual list gives its box. Both web engines cap an element's height
 * at 2^25 px (33,554,432) and cut what lies below; this stays well under it, and under 2^24, up to
 * which a transform's single-precision offset still places every whole pixel exactly.
 */
export const MAX_SCROLL_HEIGHT = 15_000_000

/**
 * How a list's own offsets (`virtual`, from 0 to its total height) map to its box's scroll offsets.
 * A list taller than the cap gets a scroll space of the cap's height, and the box's scroll range
 * is stretched linearly over the list's: the first scroll offset shows the first row, the last
 * ones the last. Rows keep their own height on screen; only the scrollbar moves faster.
 */
export interface ScrollScale {
  /** The height the box's content is given. */
  height: number
  /** The list's offset shown at the top of the box at this scroll offset (whole pixels). */
  toVirtual: (scrollTop: number) => number
  /**
   * The scroll offset (whole pixels) that shows the list from `virtualTop`: 'up' never shows less
   * of the list's end than asked (rounds up), 'down' never less of its start (rounds down).
   */
  toScroll: (virtualTop: number, round: 'up' | 'down') => number
}

const clamp = (value: number, low: number, high: number) => Math.min(Math.max(value, low), high)

export function scrollScale(total: number, viewHeight: number, max: number = MAX_SCROLL_HEIGHT): ScrollScale {
  if (total <= max)
    return {
      height: total,
      toVirtual: (scrollTop) => scrollTop,
      toScroll: (virtualTop, round) => (round === 'up' ? Math.ceil : Math.floor)(virtualTop),
    }
  const listRange = Math.max(total - viewHeight, 0)
  // The list ends a view's height before the scroll space does: an engine may stop short of the
  // nominal end of so tall a space (WebKit stops some 26 px short of it at 15 million), and every
  // offset in that last stretch shows the end.
  const scrollRange = Math.max(max - 2 * viewHeight, 1)
  const ratio = listRange / scrollRange
  return {
    height: max,
    toVirtual: (scrollTop) => Math.round(clamp(scrollTop, 0, scrollRange) * ratio),
    toScroll: (virtualTop, round) =>
      clamp((round === 'up' ? Math.ceil : Math.floor)(virtualTop / ratio), 0, scrollRange),
  }
}
