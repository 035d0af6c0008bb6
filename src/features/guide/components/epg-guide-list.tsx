import { useMemo, useRef, useState } from 'react'
import type { Channel } from '@/domain/channel'
import { rowGeometry, useRowWindow } from '@/lib/row-window'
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
  const geometry = useMemo(() => rowGeometry(shown.length, [], ROW_HEIGHT), [shown.length])
  const rows = useRowWindow(scrollRef, geometry, 6)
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
      {/* The box stays when a search finds nothing: its rows follow its scrolling from its first mount. */}
      <div ref={scrollRef} className="min-h-0 flex-1 overflow-y-auto" aria-label="Guide channels">
        {shown.length === 0 ? (
          <p className="p-6 text-sm text-custom-secondary">No channels found</p>
        ) : (
          <div className={`relative ${rows.scaled ? 'overflow-clip' : ''}`} style={{ height: rows.height }}>
            {rows.rows.map((row) => (
              <EpgGuideRow
                // By channel, so that a reused row never shows another channel's schedule.
                key={`${row.index}\u0000${shown[row.index].url}\u0000${shown[row.index].id ?? ''}`}
                channel={shown[row.index]}
                epgVersion={epgVersion}
                onSelect={onSelect}
                style={{ top: row.start, height: ROW_HEIGHT }}
              />
            ))}
          </div>
        )}
      </div>
    </div>
  )
}
