import { useMemo, useState } from 'react'
import { BackButton } from '@/components/ui/back-button'
import type { Channel, XtreamCredentials } from '@/domain/channel'
import { groupChannelsByCategory } from '@/domain/channel-order'
import { EpgGridView, type EpgProgramme } from '@/features/guide'

export interface CatchUpScreenProps {
  channels: Channel[]
  epgVersion: number
  xtreamCredentials: XtreamCredentials | null
  onBack: () => void
  onSelectChannel: (channel: Channel) => void
  onPlayCatchup: (channel: Channel, programme: EpgProgramme) => void
}

/** Categories of the channels that keep an archive, in code-unit order of their names. */
function archiveCategories(channels: readonly Channel[]): [string, Channel[]][] {
  const groups = groupChannelsByCategory(channels.filter((channel) => channel.tvArchive === true))
  return [...groups].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))
}

/** Channels with an archive by category; a category opens the guide grid over its channels. */
export function CatchUpScreen(props: CatchUpScreenProps) {
  const [category, setCategory] = useState<string | null>(null)
  const categories = useMemo(() => archiveCategories(props.channels), [props.channels])
  const chosen = category === null ? undefined : categories.find(([name]) => name === category)?.[1]

  return (
    <main className="flex min-h-0 flex-1 flex-col gap-4 p-6">
      <div className="flex items-center gap-4">
        <BackButton label="Back" onClick={() => (category === null ? props.onBack() : setCategory(null))} />
        <h1 className="truncate text-2xl font-bold tracking-tight text-custom-primary">{category ?? 'Catch Up'}</h1>
      </div>
      {category !== null ? (
        <EpgGridView
          channels={chosen ?? []}
          epgVersion={props.epgVersion}
          xtreamCredentials={props.xtreamCredentials}
          onSelectChannel={props.onSelectChannel}
          onPlayCatchup={props.onPlayCatchup}
        />
      ) : categories.length === 0 ? (
        <p className="text-sm text-custom-secondary">No catch-up-capable channels in this playlist.</p>
      ) : (
        <ul className="grid grid-cols-1 gap-3 overflow-y-auto sm:grid-cols-2 lg:grid-cols-3">
          {categories.map(([name, members]) => (
            <li key={name}>
              <button
                type="button"
                className="source-card flex w-full flex-col gap-1 p-4 text-left"
                onClick={() => setCategory(name)}
              >
                <span className="truncate font-semibold text-custom-primary">{name}</span>
                <span className="text-sm text-custom-secondary">
                  {members.length} {members.length === 1 ? 'channel' : 'channels'}
                </span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </main>
  )
}
