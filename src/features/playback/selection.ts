import { sortedOnce } from '@/api/providers/catalogue/list-memo'
import { findFirstSelectableChannel } from '@/domain/channel-order'
import type { Channel } from '@/domain/channel'
import type { SeriesItem, VodItem } from '@/domain/vod'
import { useAppStore } from '@/features/app-state'
import { setDialogOpen, showScreen } from '@/features/navigation'
import { playNextChannel, playPreviousChannel } from '@/features/player'
import { displayOrderedChannels } from './display-order'
import { currentLock, isChannelLockedNow, isTitleGuarded } from './locks'
import { usePlaybackStore } from './store'

/** What can become "what plays now": a channel, or anything played like one. */
export interface Playable {
  url: string
  name: string
  id?: string
}

export function handleSelectChannel(channel: Playable): void {
  const { selectChannel, setLastPlayedChannel } = useAppStore.getState()
  selectChannel(channel.url, channel.name, channel.id ?? '')
  setLastPlayedChannel({ url: channel.url, name: channel.name })
}

export function requestUnlock(action: () => void): void {
  usePlaybackStore.setState({ pendingUnlock: action })
  setDialogOpen('pinModalOpen', true)
}

export function handleUnlocked(): void {
  const action = usePlaybackStore.getState().pendingUnlock
  usePlaybackStore.setState({ pendingUnlock: null })
  action?.()
}

/** Runs `action` at once, or behind the PIN prompt while `locked` holds and the PIN was not entered. */
function guarded(locked: boolean, action: () => void): void {
  if (locked && !currentLock().isUnlocked) requestUnlock(action)
  else action()
}

export function guardedPlay(locked: boolean, item: Playable): void {
  guarded(locked, () => handleSelectChannel(item))
}

export function guardedSelectChannel(channel: Channel): void {
  guardedPlay(isChannelLockedNow(channel), channel)
}

export function handleSelectVod(item: VodItem): void {
  usePlaybackStore.setState({ selectedVodItem: item, selectedSeriesItem: null })
  showScreen('movie-detail')
}

export function handleSelectSeries(item: SeriesItem): void {
  usePlaybackStore.setState({ selectedSeriesItem: item, selectedVodItem: null })
  showScreen('series-detail')
}

export function guardedSelectVod(item: VodItem): void {
  guarded(isTitleGuarded(item), () => handleSelectVod(item))
}

export function guardedSelectSeries(item: SeriesItem): void {
  guarded(isTitleGuarded(item), () => handleSelectSeries(item))
}

/** The channel an automatic selection starts: never one behind a closed lock while another is open. */
export function firstSelectableChannel(channels: readonly Channel[]): Channel | null {
  const { hiddenLiveCategories } = useAppStore.getState()
  const lock = currentLock()
  const first = findFirstSelectableChannel(
    channels,
    hiddenLiveCategories,
    lock.isUnlocked,
    isChannelLockedNow,
    sortedOnce,
  )
  if (first === null || lock.isUnlocked || !isChannelLockedNow(first)) return first
  return null
}

export function handleOpenLiveTv(): void {
  const { channels, activeChannelUrl } = useAppStore.getState()
  if (!channels.some((channel) => channel.url === activeChannelUrl)) {
    const first = firstSelectableChannel(channels)
    if (first) handleSelectChannel(first)
  }
  showScreen('live-tv')
}

function liveOrder(): readonly Channel[] {
  return displayOrderedChannels(useAppStore.getState().channels, currentLock())
}

export function handleNext(): void {
  playNextChannel(liveOrder(), useAppStore.getState().activeChannelUrl, handleSelectChannel)
}

export function handlePrevious(): void {
  playPreviousChannel(liveOrder(), useAppStore.getState().activeChannelUrl, handleSelectChannel)
}

export function handleToggleFavorite(): void {
  const { activeChannelUrl, toggleFavorite } = useAppStore.getState()
  if (activeChannelUrl) toggleFavorite(activeChannelUrl)
}

export function handlePlaybackStatusChange(loading: string | null, error: string | null): void {
  usePlaybackStore.setState({ loadingMessage: loading, errorMessage: error })
}
