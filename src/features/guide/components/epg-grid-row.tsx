import type { CSSProperties } from 'react'
import type { Channel, XtreamCredentials } from '@/domain/channel'
import { useChannelProgrammes } from '../hooks/use-channel-programmes'
import type { EpgProgramme } from '../lib/epg-programme'
import {
  blockPlacement,
  blockState,
  LABEL_WIDTH,
  ROW_HEIGHT,
  TIMELINE_WIDTH,
  type GridWindow,
} from '../lib/grid-geometry'

export interface EpgGridRowProps {
  channel: Channel
  epgVersion: number
  now: number
  window: GridWindow
  xtreamCredentials: XtreamCredentials | null
  onSelectChannel: (channel: Channel) => void
  onPlayCatchup: (channel: Channel, programme: EpgProgramme) => void
  style: CSSProperties
}

const BLOCK_LOOK = {
  live: 'border-primary bg-accent-wash font-medium text-custom-primary',
  'catch-up': 'cursor-pointer border-hairline-strong bg-fill-subtle text-custom-primary hover:border-primary',
  disabled: 'border-hairline bg-fill-subtle text-custom-secondary opacity-50',
}

/** One channel: its name, and its programmes as blocks on the timeline. */
export function EpgGridRow(props: EpgGridRowProps) {
  const { channel, now, window } = props
  const programmes = useChannelProgrammes(channel.id, props.epgVersion)
  return (
    <div className="absolute left-0 flex" style={{ ...props.style, height: ROW_HEIGHT }} data-channel={channel.name}>
      <div
        className="sticky left-0 z-10 flex shrink-0 items-center border-r border-b border-hairline bg-glass-fallback px-3"
        style={{ width: LABEL_WIDTH }}
      >
        <span className="truncate text-sm font-medium text-custom-primary">{channel.name}</span>
      </div>
      <div className="relative shrink-0 border-b border-hairline" style={{ width: TIMELINE_WIDTH }}>
        {programmes.length === 0 ? (
          <span className="sticky left-40 flex h-full items-center px-3 text-xs text-custom-secondary">
            No guide data
          </span>
        ) : (
          programmes.map((programme, index) => {
            const placement = blockPlacement(programme, window)
            if (!placement) return null
            const state = blockState(programme, channel, props.xtreamCredentials, now)
            const past = programme.stop <= now
            const onClick =
              state === 'live'
                ? () => props.onSelectChannel(channel)
                : state === 'catch-up'
                  ? () => props.onPlayCatchup(channel, programme)
                  : undefined
            return (
              <button
                key={index}
                type="button"
                title={programme.title}
                disabled={state === 'disabled'}
                data-state={state}
                onClick={onClick}
                className={`absolute top-1 bottom-1 overflow-hidden rounded-md border px-2 text-left text-xs ${BLOCK_LOOK[state]}`}
                style={{ left: placement.left, width: placement.width }}
              >
                <span className="block truncate">{programme.title}</span>
                {past && channel.tvArchive !== true && (
                  <span className="block truncate text-[10px] text-custom-secondary">No catch-up</span>
                )}
              </button>
            )
          })
        )}
      </div>
    </div>
  )
}
