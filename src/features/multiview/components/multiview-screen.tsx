import { LayoutGrid, X } from 'lucide-react'
import { useState } from 'react'
import { BackButton } from '@/components/ui/back-button'
import type { Channel } from '@/domain/channel'
import { ChannelSidebar } from '@/features/channel-browser'
import { readText, writeText } from '@/lib/storage'
import { emptyTiles, NOTICE_DISMISSED_KEY, placeChannel } from '../tiles'
import { MultiviewTile } from './multiview-tile'

export interface MultiviewScreenProps {
  channels: Channel[]
  favorites: string[]
  onBack: () => void
  isChannelLocked: (channel: Channel) => boolean
  isGroupLocked: (group: string) => boolean
  /** Runs the pick at once, or behind the PIN prompt for a locked channel. */
  onGuardedPick: (channel: Channel, place: () => void) => void
  hiddenCategories: string[]
  onSetHiddenCategories: (names: string[]) => void
}

const NOTICE =
  "Watching 4 channels at once needs 4 simultaneous connections to your provider. Some plans only allow one connection at a time — if a tile drops out unexpectedly, that's usually a provider limit, not an app issue."

/** Four live channels at once; the active tile has the sound and takes the next pick. */
export function MultiviewScreen(props: MultiviewScreenProps) {
  const { channels, onGuardedPick } = props
  const [tiles, setTiles] = useState(emptyTiles)
  const [active, setActive] = useState(0)
  const [noticeDismissed, setNoticeDismissed] = useState(() => readText(NOTICE_DISMISSED_KEY) === 'true')
  const activeUrl = tiles[active]?.url ?? ''

  const dismissNotice = () => {
    writeText(NOTICE_DISMISSED_KEY, 'true')
    setNoticeDismissed(true)
  }
  const pick = (channel: Channel) =>
    onGuardedPick(channel, () => setTiles((current) => placeChannel(current, active, channel)))

  return (
    <div className="flex min-h-0 flex-1 flex-col gap-3 p-4">
      <div className="flex items-center gap-3">
        <BackButton label="Back to Home" onClick={props.onBack} />
        <LayoutGrid size={20} className="text-primary" aria-hidden />
        <h1 className="text-2xl font-bold tracking-tight text-custom-primary">Multiview</h1>
      </div>
      {!noticeDismissed && (
        <div role="note" className="flex items-start gap-3 rounded-xl bg-accent-wash p-3 text-sm text-custom-primary">
          <p className="flex-1">{NOTICE}</p>
          <button
            type="button"
            aria-label="Dismiss"
            onClick={dismissNotice}
            className="rounded p-1 hover:bg-fill-subtle"
          >
            <X size={16} aria-hidden />
          </button>
        </div>
      )}
      <div className="flex min-h-0 flex-1 flex-col-reverse gap-3 lg:flex-row">
        <ChannelSidebar
          channels={channels}
          favorites={props.favorites}
          activeChannelUrl={activeUrl}
          onSelect={pick}
          isChannelLocked={props.isChannelLocked}
          isGroupLocked={props.isGroupLocked}
          loadingMessage={null}
          errorMessage={null}
          hiddenCategories={props.hiddenCategories}
          onSetHiddenCategories={props.onSetHiddenCategories}
        />
        <div className="grid flex-1 grid-cols-2 grid-rows-2 content-start gap-3">
          {tiles.map((channel, index) => (
            <MultiviewTile
              key={index}
              channel={channel}
              active={index === active}
              onActivate={() => setActive(index)}
            />
          ))}
        </div>
      </div>
    </div>
  )
}
