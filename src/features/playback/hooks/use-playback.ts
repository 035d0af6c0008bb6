import { useMemo } from 'react'
import { useShallow } from 'zustand/react/shallow'
import { useAppStore } from '@/features/app-state'
import { useParentalStore } from '@/features/parental'
import { useProfileStore } from '@/features/profiles'
import { episodeNeighbours } from '../episodes'
import { displayLockTests, type LockView } from '../locks'
import { vodProgressReporter } from '../resume'
import { usePlaybackStore, type PlaybackState } from '../store'

const lockView = (state: LockView): LockView => ({
  pinHash: state.pinHash,
  lockedGroups: state.lockedGroups,
  lockedChannelUrls: state.lockedChannelUrls,
  lockedVodCategories: state.lockedVodCategories,
  lockedVodIds: state.lockedVodIds,
  isUnlocked: state.isUnlocked,
})

// The status texts change with every reconnection attempt of a failing stream: only their readers
// (`usePlaybackStatus`) redraw for them, not the page that reads the rest.
const withoutStatus = ({ loadingMessage: _loading, errorMessage: _error, ...rest }: PlaybackState) => rest

/** The status texts the player last reported. */
export const usePlaybackStatus = () =>
  usePlaybackStore(useShallow((state) => ({ loadingMessage: state.loadingMessage, errorMessage: state.errorMessage })))

/** The playback half's values for the screens, its status texts aside. */
export function usePlayback() {
  const playback = usePlaybackStore(useShallow(withoutStatus))
  const { activeChannelUrl, activeChannelName, activeChannelId, replayRequest } = useAppStore(
    useShallow((state) => ({
      activeChannelUrl: state.activeChannelUrl,
      activeChannelName: state.activeChannelName,
      activeChannelId: state.activeChannelId,
      replayRequest: state.replayRequest,
    })),
  )
  const activeProfileId = useProfileStore((state) => state.activeProfileId)
  const lock = useParentalStore(useShallow(lockView))

  const lockTests = useMemo(() => displayLockTests(lock), [lock])
  const neighbours = useMemo(
    () => episodeNeighbours(playback.playingEpisodeList, activeChannelId),
    [playback.playingEpisodeList, activeChannelId],
  )
  // A new reporter per item: the player's last report of an item stays bound to it.
  const handleVodProgress = useMemo(
    () => vodProgressReporter(activeChannelId, activeProfileId),
    [activeChannelId, activeProfileId],
  )

  return {
    ...playback,
    activeChannelUrl,
    activeChannelName,
    activeChannelId,
    replayRequest,
    ...lockTests,
    ...neighbours,
    handleVodProgress,
  }
}
