import { useVirtualizer } from '@tanstack/react-virtual'
import { Fragment, memo, useEffect, useRef, type ReactNode } from 'react'
import type { LayoutDensity } from '@/features/app-state'
import { COLUMNS, ROW_HEIGHT, rowCount, rowTitles } from '../grid-rows'

interface VirtualPosterRowsProps<T> {
  titles: readonly T[]
  density: LayoutDensity
  renderTile: (item: T) => ReactNode
}

const EDGE = 24
const ROOM = { comfortable: 'gap-4 pb-4', compact: 'gap-3 pb-3' } as const

/**
 * The grid's rows, only those in view plus four on each side in the page. Each drawn row is
 * measured, since its height follows from the column width and the posters' fixed shape.
 * Memoised: typing in the search field redraws nothing here until the search applies.
 */
export const VirtualPosterRows = memo(function VirtualPosterRows<T>({
  titles,
  density,
  renderTile,
}: VirtualPosterRowsProps<T>) {
  const scrollRef = useRef<HTMLDivElement>(null)
  const columns = COLUMNS[density]
  const virtualizer = useVirtualizer({
    count: rowCount(titles.length, columns),
    getScrollElement: () => scrollRef.current,
    estimateSize: () => ROW_HEIGHT[density],
    overscan: 4,
    paddingStart: EDGE,
    paddingEnd: EDGE,
    // Synchronous flushing on scroll throws under React 19's strict mode and freezes the range.
    useFlushSync: false,
  })

  useEffect(() => {
    virtualizer.measure()
  }, [density, virtualizer])

  return (
    <div ref={scrollRef} className="custom-scrollbar min-h-0 flex-1 overflow-y-auto px-6" data-testid="poster-grid">
      <div className="relative w-full" style={{ height: virtualizer.getTotalSize() }}>
        {virtualizer.getVirtualItems().map((row) => (
          <div
            key={row.key}
            ref={virtualizer.measureElement}
            data-index={row.index}
            className={`absolute top-0 left-0 grid w-full ${ROOM[density]}`}
            style={{
              transform: `translateY(${row.start}px)`,
              gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))`,
            }}
          >
            {/* Tiles by their place in the row: a new order or category rewrites them rather than
                removing and rebuilding every element of every tile in view. */}
            {rowTitles(titles, columns, row.index).map((item, column) => (
              <Fragment key={column}>{renderTile(item)}</Fragment>
            ))}
          </div>
        ))}
      </div>
    </div>
  )
}) as <T>(props: VirtualPosterRowsProps<T>) => ReactNode
