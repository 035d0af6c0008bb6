import { useCallback, useEffect, useMemo, useRef } from 'react'
import { useShallow } from 'zustand/react/shallow'
import { applyDarkModeEffect } from '@/lib/theme'
import { useAppStore } from '@/features/app-state'
import { useProfileStore } from '@/features/profiles'
import { groupNameOf } from '@/domain/channel-order'
import { useAuthListener } from '@/features/account'
import { useDownload, useDownloadActions } from '@/features/downloads'
import { useEpg } from '@/features/guide'
import { handleNext, handlePrevious, usePlayback } from '@/features/playback'
import { useFullscreen } from '@/features/player'
import { useRecordingJobs, useRecordingsErrorStore } from '@/features/recordings'
import { usePlaylistLoading } from '@/features/sources'
import { useCloudSync } from '@/features/sync'
import { useAutoUpdate } from '@/features/updater'
import { useKeyboardShortcuts } from './use-keyboard-shortcuts'
import { useNavigation } from './use-navigation'
import { useProfileSwitchReaction } from './use-profile-switch-reaction'

export function handleToggleDarkMode(): void {
  const { darkMode, setDarkMode } = useAppStore.getState()
  setDarkMode(!darkMode)
}

export function handleToggleLayoutDensity(): void {
  const { layoutDensity, setLayoutDensity } = useAppStore.getState()
  setLayoutDensity(layoutDensity === 'compact' ? 'comfortable' : 'compact')
}

const NO_GROUPS: string[] = []

/** Category names of a list, each once, in code-unit order. */
function groupNames(channels: readonly { group?: string }[]): string[] {
  const names = new Set<string>()
  for (const channel of channels) names.add(groupNameOf(channel))
  return [...names].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0))
}

/**
 * The controller: three halves over one set of stores, the job screens' actions, and the hooks
 * mounted for the page's life.
 */
export function useController() {
  const videoRef = useRef<HTMLVideoElement | null>(null)
  const m3uUrlInputRef = useRef<HTMLInputElement | null>(null)
  const fileInputRef = useRef<HTMLInputElement | null>(null)

  // No downloads here: their progress would redraw the whole page several times a second, so the
  // Downloads screen follows the store itself.
  const settings = useAppStore(
    useShallow((state) => ({
      darkMode: state.darkMode,
      layoutDensity: state.layoutDensity,
      timeFormat: state.timeFormat,
      favorites: state.favorites,
      channels: state.channels,
      hiddenLiveCategories: state.hiddenLiveCategories,
      hiddenMovieCategories: state.hiddenMovieCategories,
      hiddenSeriesCategories: state.hiddenSeriesCategories,
      vodProgress: state.vodProgress,
      recordings: state.recordings,
    })),
  )
  const isKidsProfile = useProfileStore(
    (state) => state.profiles.find((profile) => profile.id === state.activeProfileId)?.isKids ?? false,
  )

  useEffect(() => applyDarkModeEffect(settings.darkMode), [settings.darkMode])
  useAuthListener()
  useCloudSync()
  useProfileSwitchReaction()
  const updater = useAutoUpdate()
  const downloads = useDownloadActions(useDownload())
  useRecordingJobs()
  const recordingsErrorMessage = useRecordingsErrorStore((state) => state.recordingsErrorMessage)

  const navigation = useNavigation()
  const playlist = usePlaylistLoading()
  const playback = usePlayback()
  const { version: epgVersion } = useEpg(playlist.epgUrl)
  const { toggle: toggleFullscreen } = useFullscreen(videoRef)

  useKeyboardShortcuts(videoRef, {
    onPrevious: handlePrevious,
    onNext: handleNext,
    onToggleDarkMode: handleToggleDarkMode,
    onToggleFullscreen: toggleFullscreen,
  })

  // Only the parental settings dialog lists them: a newly loaded list of 100,000 channels is not
  // grouped again for a closed dialog before its first rows show.
  const liveGroups = useMemo(
    () => (navigation.parentalSettingsOpen ? groupNames(settings.channels) : NO_GROUPS),
    [navigation.parentalSettingsOpen, settings.channels],
  )
  const lockableVodCategories = useMemo(() => {
    const seen = new Set<string>()
    return [...playlist.vodCategories, ...playlist.seriesCategories].filter((category) => {
      if (seen.has(category.id)) return false
      seen.add(category.id)
      return true
    })
  }, [playlist.vodCategories, playlist.seriesCategories])

  // Sets that stay the same object while the stored lists do, so the poster grid's counts and
  // filters are not recomputed on every redraw of the controller.
  const hiddenMovieCategoryIds = useMemo(
    () => new Set(settings.hiddenMovieCategories),
    [settings.hiddenMovieCategories],
  )
  const hiddenSeriesCategoryIds = useMemo(
    () => new Set(settings.hiddenSeriesCategories),
    [settings.hiddenSeriesCategories],
  )

  const activeChannelLogo = useMemo(
    () => settings.channels.find((channel) => channel.url === playback.activeChannelUrl)?.logo,
    [settings.channels, playback.activeChannelUrl],
  )
  const isFavorite = useCallback((key: string) => settings.favorites.includes(key), [settings.favorites])

  return {
    videoRef,
    m3uUrlInputRef,
    fileInputRef,
    ...settings,
    isKidsProfile,
    updater,
    navigation,
    playlist,
    playback,
    downloads,
    recordingsErrorMessage,
    epgVersion,
    liveGroups,
    lockableVodCategories,
    hiddenMovieCategoryIds,
    hiddenSeriesCategoryIds,
    activeChannelLogo,
    isFavorite,
  }
}

export type AppController = ReturnType<typeof useController>
