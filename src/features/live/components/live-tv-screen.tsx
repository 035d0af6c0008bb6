import type { RefObject } from 'react'
import type { Channel } from '@/domain/channel'
import { NowPlayingProgress } from '@/features/guide'
import { Header, type HeaderProps } from '@/features/header'

export interface LiveTvScreenProps extends Omit<HeaderProps, 'title' | 'onBack'> {
  onBack: () => void
  channels: Channel[]
  favorites: string[]
  activeChannelUrl: string
  activeChannelName: string
  activeChannelLogo?: string
  activeChannelId: string
  epgVersion: number
  onSelectChannel: (channel: Channel) => void
  isChannelLocked: (channel: Channel) => boolean
  isGroupLocked: (group: string) => boolean
  loadingMessage: string | null
  errorMessage: string | null
  isFavorite: boolean
  onToggleFavorite: () => void
  onPrevious: () => void
  onNext: () => void
  onPlaybackStatusChange: (loading: string | null, error: string | null) => void
  videoRef: RefObject<HTMLVideoElement | null>
  favoritesOnly: boolean
  hiddenCategories: string[]
  onSetHiddenCategories: (names: string[]) => void
}

// Stand-in until the channel list and player land: the header, the first rows and what plays.
const SHOWN_ROWS = 40

export function LiveTvScreen(props: LiveTvScreenProps) {
  const { channels, favorites, favoritesOnly, activeChannelUrl, activeChannelName, ...header } = props
  const shown = (favoritesOnly ? channels.filter((channel) => favorites.includes(channel.url)) : channels).slice(
    0,
    SHOWN_ROWS,
  )
  return (
    <div className="flex min-h-0 flex-1 flex-col">
      <Header {...header} title={favoritesOnly ? 'Favorites' : undefined} />
      <div className="flex min-h-0 flex-1">
        <ul aria-label="Channels" className="w-80 overflow-y-auto p-2">
          {shown.map((channel) => (
            <li key={channel.url}>
              <button
                type="button"
                aria-current={channel.url === activeChannelUrl}
                onClick={() => props.onSelectChannel(channel)}
                className="channel-item w-full rounded-lg px-3 py-2 text-left aria-[current=true]:bg-accent-wash"
              >
                {channel.name}
              </button>
            </li>
          ))}
        </ul>
        <section className="flex flex-1 flex-col gap-2 p-4">
          <h2 className="text-sm text-custom-secondary">Now playing</h2>
          <p data-testid="now-playing">{activeChannelName}</p>
          <NowPlayingProgress channelId={props.activeChannelId} epgVersion={props.epgVersion} />
          {props.loadingMessage && <p>{props.loadingMessage}</p>}
          {props.errorMessage && <p role="alert">{props.errorMessage}</p>}
          <div className="flex gap-2">
            <button type="button" className="btn-ghost rounded-lg px-3 py-1" onClick={props.onPrevious}>
              Previous
            </button>
            <button type="button" className="btn-ghost rounded-lg px-3 py-1" onClick={props.onNext}>
              Next
            </button>
          </div>
        </section>
      </div>
    </div>
  )
}
