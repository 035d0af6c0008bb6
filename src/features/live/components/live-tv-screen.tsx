import { Suspense, useMemo, type RefObject } from 'react'
import type { Channel } from '@/domain/channel'
import { ChannelSidebar } from '@/features/channel-browser'
import { Header, type HeaderProps } from '@/features/header'
import { VideoPlayer } from '@/features/player'

export interface LiveTvScreenProps extends Omit<HeaderProps, 'title' | 'onBack'> {
  onBack: () => void
  channels: Channel[]
  favorites: string[]
  activeChannelUrl: string
  activeChannelName: string
  activeChannelLogo?: string
  activeChannelId: string
  replayRequest: number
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

const NO_FAVORITES_TEXT = 'No favorites yet — star a channel to see it here'

/** The channel sidebar beside the player; 'favorites-live' is the same screen over the favourite channels. */
export function LiveTvScreen(props: LiveTvScreenProps) {
  const { channels, favorites, favoritesOnly } = props
  const shown = useMemo(() => {
    if (!favoritesOnly) return channels
    const starred = new Set(favorites)
    return channels.filter((channel) => starred.has(channel.url))
  }, [channels, favorites, favoritesOnly])

  return (
    <div className="flex min-h-0 flex-1 flex-col">
      <Header
        darkMode={props.darkMode}
        onToggleDarkMode={props.onToggleDarkMode}
        layoutDensity={props.layoutDensity}
        onToggleLayoutDensity={props.onToggleLayoutDensity}
        onOpenGuide={props.onOpenGuide}
        guideAvailable={props.guideAvailable}
        onOpenParentalSettings={props.onOpenParentalSettings}
        onOpenProfileSwitcher={props.onOpenProfileSwitcher}
        showAdminControls={props.showAdminControls}
        onBack={props.onBack}
        title={favoritesOnly ? 'Favorites' : undefined}
      />
      <div className="min-h-0 flex-1 overflow-y-auto p-6">
        {/* Stacked with the player on top below 1024 px; side by side from there. */}
        <div className="flex flex-col-reverse gap-6 lg:h-full lg:flex-row">
          <ChannelSidebar
            channels={shown}
            favorites={favorites}
            activeChannelUrl={props.activeChannelUrl}
            onSelect={props.onSelectChannel}
            isChannelLocked={props.isChannelLocked}
            isGroupLocked={props.isGroupLocked}
            density={props.layoutDensity}
            loadingMessage={props.loadingMessage}
            errorMessage={props.errorMessage}
            emptyMessageOverride={favoritesOnly ? NO_FAVORITES_TEXT : undefined}
            hiddenCategories={props.hiddenCategories}
            onSetHiddenCategories={props.onSetHiddenCategories}
          />
          <div className="min-w-0 flex-1">
            {/* The player's code loads on its own; the list shows meanwhile. */}
            <Suspense fallback={null}>
              <VideoPlayer
                videoRef={props.videoRef}
                activeChannelUrl={props.activeChannelUrl}
                activeChannelName={props.activeChannelName}
                activeChannelLogo={props.activeChannelLogo}
                activeChannelId={props.activeChannelId}
                replayRequest={props.replayRequest}
                epgVersion={props.epgVersion}
                isFavorite={props.isFavorite}
                onToggleFavorite={props.onToggleFavorite}
                onPrevious={props.onPrevious}
                onNext={props.onNext}
                onPlaybackStatusChange={props.onPlaybackStatusChange}
                offersRecording
              />
            </Suspense>
          </div>
        </div>
      </div>
    </div>
  )
}
