import { memo, useCallback, useEffect, useMemo, useRef, useState } from 'react'
import { Tv } from 'lucide-react'
import type { Channel } from '@/domain/channel'
import type { LayoutDensity } from '@/features/app-state'
import { ALL_CHANNELS_KEY, buildRows, indexChannels, isChannelRow, type Row } from './channel-rows'
import { rowGeometry, scrollRowIntoView, useRowWindow } from '@/lib/row-window'
import { ChannelRow, HeaderRow, SectionRow } from './list-rows'

export const ROW_HEIGHT: Record<LayoutDensity, number> = { comfortable: 44, compact: 32 }
export const SECTION_ROW_HEIGHT = 28
const BUFFER_ROWS = 6

const INITIAL_OPEN: ReadonlySet<string> = new Set([ALL_CHANNELS_KEY])
const NO_CHANNELS: Channel[] = []

export interface ChannelListProps {
  channels: Channel[]
  favorites: string[]
  activeChannelUrl: string
  onSelect: (channel: Channel) => void
  emptyMessage: string
  isChannelLocked?: (channel: Channel) => boolean
  isGroupLocked?: (group: string) => boolean
  density?: LayoutDensity
  expandAll?: boolean
}

const kindOf = (row: Row) => (isChannelRow(row) ? 'channel' : row.kind)

/**
 * The open groups, back to "All Channels" alone whenever a different channel array arrives. The
 * array last seen is kept, so that a search that ends on the very array it began with (the
 * filter hands back the unfiltered list) still starts afresh.
 */
function useOpenGroups(channels: readonly Channel[]) {
  const [state, setState] = useState({ of: channels, open: INITIAL_OPEN })
  if (state.of !== channels) setState({ of: channels, open: INITIAL_OPEN })
  const open = state.of === channels ? state.open : INITIAL_OPEN
  const toggle = useCallback(
    (key: string) =>
      setState((before) => {
        const next = new Set(before.of === channels ? before.open : INITIAL_OPEN)
        if (!next.delete(key)) next.add(key)
        return { of: channels, open: next }
      }),
    [channels],
  )
  return [open, toggle] as const
}

// A redraw of the screen around it (a player's status text, say) leaves the rows alone.
export const ChannelList = memo(function ChannelList({
  channels,
  favorites,
  activeChannelUrl,
  onSelect,
  emptyMessage,
  isChannelLocked,
  isGroupLocked,
  density = 'comfortable',
  expandAll = false,
}: ChannelListProps) {
  const index = useMemo(() => indexChannels(channels), [channels])
  const favoriteUrls = useMemo(() => new Set(favorites), [favorites])
  const favoriteChannels = useMemo(
    () => (favoriteUrls.size === 0 ? NO_CHANNELS : channels.filter((channel) => favoriteUrls.has(channel.url))),
    [channels, favoriteUrls],
  )
  const [open, toggle] = useOpenGroups(channels)
  const rows = useMemo(
    () => buildRows({ index, favoriteChannels, open, expandAll }),
    [index, favoriteChannels, open, expandAll],
  )

  const scrollRef = useRef<HTMLDivElement>(null)
  const rowHeight = ROW_HEIGHT[density]
  // Sizes come from the row kinds, never from the page: new rows or a new density give every
  // row its place in the same render, with no second pass.
  const geometry = useMemo(
    () => rowGeometry(rows.length, rows.sectionRows, rowHeight, SECTION_ROW_HEIGHT),
    [rows, rowHeight],
  )
  const { rows: windowRows, height, scaled } = useRowWindow(scrollRef, geometry, BUFFER_ROWS)

  useEffect(() => {
    const box = scrollRef.current
    if (!box || !activeChannelUrl) return
    const found = rows.rowOfChannel(activeChannelUrl)
    if (found < 0) return
    // The box is read in the next frame, which lays the page out anyway: read now, a screen just
    // mounted would have its whole layout forced into the task that commits it. A scroll of the
    // user's before that frame leaves the list where they put it.
    const cancel = () => {
      cancelAnimationFrame(frame)
      box.removeEventListener('scroll', cancel)
    }
    const frame = requestAnimationFrame(() => {
      box.removeEventListener('scroll', cancel)
      scrollRowIntoView(box, geometry, found)
      // A programmatic scroll may raise no event of its own; the rendered range must follow anyway.
      box.dispatchEvent(new Event('scroll', { bubbles: true }))
    })
    box.addEventListener('scroll', cancel, { passive: true })
    return cancel
  }, [activeChannelUrl, rows, geometry])

  const renderRow = (row: Row) => {
    if (isChannelRow(row))
      return (
        <ChannelRow
          channel={row}
          active={row.url === activeChannelUrl}
          favorite={favoriteUrls.has(row.url)}
          locked={isChannelLocked?.(row) ?? false}
          density={density}
          onSelect={onSelect}
        />
      )
    switch (row.kind) {
      case 'section':
        return <SectionRow label={row.label} />
      case 'header':
        return (
          <HeaderRow
            group={row.group}
            label={row.label}
            count={row.count}
            open={open.has(row.key)}
            locked={row.group === 'category' && (isGroupLocked?.(row.label) ?? false)}
            searching={expandAll}
            compact={density === 'compact'}
            onToggle={() => toggle(row.key)}
          />
        )
    }
  }

  return (
    <div
      ref={scrollRef}
      data-testid="channel-list"
      className="relative h-96 overflow-y-auto overscroll-contain lg:h-auto lg:min-h-0 lg:flex-1"
    >
      {rows.length === 0 ? (
        <div className="flex h-full flex-col items-center justify-center gap-3 p-6 text-center text-custom-secondary">
          <Tv size={48} className="opacity-30" aria-hidden />
          <p className="text-sm">{emptyMessage}</p>
        </div>
      ) : (
        <div className={`relative w-full ${scaled ? 'overflow-clip' : ''}`} style={{ height }}>
          {windowRows.map((item) => (
            <div
              key={item.index}
              data-row={kindOf(rows.at(item.index))}
              className="absolute top-0 left-0 w-full px-2"
              style={{ height: item.size, transform: `translateY(${item.start}px)` }}
            >
              {renderRow(rows.at(item.index))}
            </div>
          ))}
        </div>
      )}
    </div>
  )
})
