import { useMemo, useRef } from 'react'
import type { Channel, XtreamCredentials } from '@/domain/channel'
import { rowGeometry, useRowWindow } from '@/lib/row-window'
import type { EpgProgramme } from '../lib/epg-programme'
import {
  gridWindow,
  HEADER_HEIGHT,
  hourMarks,
  LABEL_WIDTH,
  nowLineX,
  ROW_HEIGHT,
  TIMELINE_WIDTH,
} from '../lib/grid-geometry'
import { EpgGridRow } from './epg-grid-row'

export interface EpgGridViewProps {
  channels: Channel[]
  epgVersion: number
  xtreamCredentials: XtreamCredentials | null
  onSelectChannel: (channel: Channel) => void
  onPlayCatchup: (channel: Channel, programme: EpgProgramme) => void
}

const hourLabel = new Intl.DateTimeFormat(undefined, { hour: 'numeric' })

/** A row's key: its channel, so that a reused row never shows another channel's schedule. */
const rowKey = (channel: Channel, index: number) => `${index}\u0000${channel.url}\u0000${channel.id ?? ''}`

/** Channels by time: 6 hours back to 18 hours ahead, one virtual row per channel. */
export function EpgGridView(props: EpgGridViewProps) {
  const { channels } = props
  const scrollRef = useRef<HTMLDivElement>(null)
  const geometry = useMemo(
    () => rowGeometry(channels.length, [], ROW_HEIGHT, ROW_HEIGHT, HEADER_HEIGHT),
    [channels.length],
  )
  const rows = useRowWindow(scrollRef, geometry, 4)
  // No timer: now and the window move whenever the grid draws again (scrolling, new data).
  // eslint-disable-next-line react-hooks/purity
  const now = Date.now()
  const window = gridWindow(now)
  return (
    // The box stays when the channels go: its rows follow its scrolling from its first mount.
    <div ref={scrollRef} className="relative min-h-0 flex-1 overflow-auto" aria-label="Programme grid">
      {channels.length === 0 ? (
        <p className="p-6 text-sm text-custom-secondary">No channels found</p>
      ) : (
        // Clipped, never scrolled: the header and labels still stick to the box.
        <div
          className={`relative ${rows.scaled ? 'overflow-clip' : ''}`}
          style={{ width: LABEL_WIDTH + TIMELINE_WIDTH, height: rows.height }}
        >
          <div
            className="sticky top-0 z-20 flex border-b border-hairline bg-glass-fallback"
            style={{ height: HEADER_HEIGHT }}
          >
            <div className="sticky left-0 z-10 shrink-0 bg-glass-fallback" style={{ width: LABEL_WIDTH }} />
            <div className="relative shrink-0" style={{ width: TIMELINE_WIDTH }}>
              {hourMarks(window).map((mark) => (
                <span
                  key={mark.at}
                  className="absolute top-0 h-full border-l border-hairline pl-1 text-xs leading-8 text-custom-secondary"
                  style={{ left: mark.x }}
                >
                  {hourLabel.format(mark.at)}
                </span>
              ))}
            </div>
          </div>
          {rows.rows.map((row) => (
            <EpgGridRow
              key={rowKey(channels[row.index], row.index)}
              channel={channels[row.index]}
              epgVersion={props.epgVersion}
              now={now}
              window={window}
              xtreamCredentials={props.xtreamCredentials}
              onSelectChannel={props.onSelectChannel}
              onPlayCatchup={props.onPlayCatchup}
              style={{ top: row.start }}
            />
          ))}
          <div
            aria-hidden
            className="pointer-events-none absolute top-0 z-10 w-px bg-red-500"
            style={{ left: nowLineX(window, now), height: rows.height }}
          />
        </div>
      )}
    </div>
  )
}
