import { useEffect, useMemo } from 'react'
import { useShallow } from 'zustand/react/shallow'
import { sourcesEqual, defaultPlaylistName } from '@/domain/stream-source'
import { useAppStore } from '@/features/app-state'
import { useParentalStore } from '@/features/parental'
import { useAuthStore } from '@/features/account'
import { isFirebaseConfigured } from '@/lib/firebase'
import { usePlaylistStore } from '../store'
import { handleClear, handleRefresh } from './playlist-actions'
import { restoreSource } from './restore'
import { sourceToRestore } from './restore-conditions'

export const PLAYLIST_REFRESH_INTERVAL_MS = 6 * 60 * 60 * 1000

const EXPIRY_FORMAT: Intl.DateTimeFormatOptions = { year: 'numeric', month: 'long', day: 'numeric' }

function rearmRestore(): void {
  usePlaylistStore.setState({ restoreAttempted: false })
}

/** The start-up restore: runs once its conditions hold, deferred out of the reaction itself. */
function useStartupRestore(): void {
  const authLoading = useAuthStore((state) => state.authLoading)
  const signedIn = useAuthStore((state) => state.user !== null)
  const lastLoadedSource = useAppStore((state) => state.lastLoadedSource)
  const restoreAttempted = usePlaylistStore((state) => state.restoreAttempted)
  useEffect(() => {
    const source = sourceToRestore({
      authLoading,
      signInConfigured: isFirebaseConfigured,
      signedIn,
      lastLoadedSource,
      restoreAttempted,
    })
    if (source === null) return
    usePlaylistStore.setState({ restoreAttempted: true })
    queueMicrotask(() => void restoreSource(source))
  }, [authLoading, signedIn, lastLoadedSource, restoreAttempted])
}

/** Every six hours while a refreshable source is loaded; the period restarts when its inputs change. */
function usePeriodicRefresh(): void {
  const source = useAppStore((state) => state.lastLoadedSource)
  const channelCount = useAppStore((state) => state.channels.length)
  const savedPlaylists = useAppStore((state) => state.savedPlaylists)
  const hiddenLiveCategories = useAppStore((state) => state.hiddenLiveCategories)
  const lock = useParentalStore(
    useShallow((state) => [state.lockedGroups, state.lockedChannelUrls, state.isUnlocked] as const),
  )
  useEffect(() => {
    if (source === null || source.kind === 'file') return
    const timer = setInterval(() => void handleRefresh(), PLAYLIST_REFRESH_INTERVAL_MS)
    return () => clearInterval(timer)
  }, [source, channelCount, savedPlaylists, hiddenLiveCategories, lock])
}

/** Signing out clears the playlist as Clear does and re-arms the restore; the first report only counts. */
function useSignOutReaction(): void {
  useEffect(
    () =>
      useAuthStore.subscribe((state, previous) => {
        if (previous.user === null || state.user !== null) return
        queueMicrotask(() => {
          handleClear()
          rearmRestore()
        })
      }),
    [],
  )
}

/** The playlist half: its effects, and the values the screens show. */
export function usePlaylistLoading() {
  useStartupRestore()
  usePeriodicRefresh()
  useSignOutReaction()

  const session = usePlaylistStore()
  const lastLoadedSource = useAppStore((state) => state.lastLoadedSource)
  const savedPlaylists = useAppStore((state) => state.savedPlaylists)

  const currentPlaylistName = useMemo(() => {
    if (lastLoadedSource === null) return null
    const saved = savedPlaylists.find((entry) => sourcesEqual(entry.source, lastLoadedSource))
    return saved?.name ?? defaultPlaylistName(lastLoadedSource)
  }, [lastLoadedSource, savedPlaylists])

  const { xtreamExpiresAt } = session
  const playlistExpiryLabel = useMemo(
    () =>
      xtreamExpiresAt === null ? null : new Date(xtreamExpiresAt * 1000).toLocaleDateString(undefined, EXPIRY_FORMAT),
    [xtreamExpiresAt],
  )

  return {
    ...session,
    lastLoadedSource,
    hasRestorableSource: lastLoadedSource !== null && lastLoadedSource.kind !== 'file',
    xtreamCredentials: lastLoadedSource?.kind === 'xtream' ? lastLoadedSource : null,
    currentPlaylistName,
    playlistExpiryLabel,
  }
}
