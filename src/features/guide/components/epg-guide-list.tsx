import { useRef, useState } from 'react'
import { useVirtualizer } from '@tanstack/react-virtual'
import type { Channel } from '@/domain/channel'
import { EpgGuideRow } from './epg-guide-row'

const ROW_HEIGHT = 60

interface EpgGuideListProps {
  channels: Channel[]
  epgVersion: number
  onSelect: (channel: Channel) => void
}

/** The searchable list of channels with what is on now and next. */
export function EpgGuideList({ channels, epgVersion, onSelect }: EpgGuideListProps) {
  const [search, setSearch] = useState('')
  const scrollRef = useRef<HTMLDivElement>(null)
  const term = search.toLowerCase()
  const shown = term === '' ? channels : channels.filter((channel) => channel.name.toLowerCase().includes(term))
  // The virtualizer's own state drives the redraws; nothing here is memoised by the compiler.
  // eslint-disable-next-line react-hooks/incompatible-library
  const rows = useVirtualizer({
    count: shown.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => ROW_HEIGHT,
    overscan: 6,
    useFlushSync: false,
    getItemKey: (index) => `${index}\u0000${shown[index].url}\u0000${shown[index].id ?? ''}`,
  })
  return (
    <div className="flex min-h-0 flex-1 flex-col gap-3">
      <input
        type="search"
        value={search}
        onChange={(event) => setSearch(event.target.value)}
        placeholder="Search channels..."
        aria-label="Search channels"
        className="rounded-lg border border-hairline bg-fill-subtle px-3 py-2 text-sm text-custom-primary outline-none focus:border-primary"
      />
      {shown.length === 0 ? (
        <p className="p-6 text-sm text-custom-secondary">No channels found</p>
      ) : (
        <div ref={scrollRef} className="min-h-0 flex-1 overflow-y-auto" aria-label="Guide channels">
          <div className="relative" style={{ height: rows.getTotalSize() }}>
            {rows.getVirtualItems().map((row) => (
              <EpgGuideRow
                key={row.key}
                channel={shown[row.index]}
                epgVersion={epgVersion}
                onSelect={onSelect}
                style={{ top: row.start, height: ROW_HEIGHT }}
              />
            ))}
          </div>
        </div>
      )}
    </div>
  )
}
