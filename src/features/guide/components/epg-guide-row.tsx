import type { CSSProperties } from 'react'
import type { Channel } from '@/domain/channel'
import { useCurrentProgramme } from '../hooks/use-current-programme'

interface EpgGuideRowProps {
  channel: Channel
  epgVersion: number
  onSelect: (channel: Channel) => void
  style: CSSProperties
}

/** A channel with what is on now and next. */
export function EpgGuideRow({ channel, epgVersion, onSelect, style }: EpgGuideRowProps) {
  const { programme, next } = useCurrentProgramme(channel.id, epgVersion)
  const onAir = programme ? programme.title + (next ? ` — Next: ${next.title}` : '') : 'No guide data'
  return (
    <button
      type="button"
      onClick={() => onSelect(channel)}
      className="channel-item absolute left-0 flex w-full flex-col justify-center rounded-lg px-3 text-left"
      style={style}
    >
      <span className="truncate text-sm font-medium text-custom-primary">{channel.name}</span>
      <span className="truncate text-xs text-custom-secondary">{onAir}</span>
    </button>
  )
}
