import type { ComponentProps } from 'react'
import type { CatchUpScreen } from '@/features/catchup'
import { LiveTvScreen } from '@/features/live'
import type { MultiviewScreen } from '@/features/multiview'
import { showScreen } from '@/features/navigation'
import {
  guardedSelectChannel,
  handleNext,
  handlePlayCatchup,
  handlePlaybackStatusChange,
  handlePrevious,
  handleToggleFavorite,
  requestUnlock,
  usePlaybackStatus,
} from '@/features/playback'
import type { AppController } from '../hooks/use-controller'
import { home, opens, opensDialog, setHiddenLiveCategories, themeProps, watchOnLiveTv } from './shared-props'

// The screens of live channels.

type LiveTvProps = Omit<ComponentProps<typeof LiveTvScreen>, 'loadingMessage' | 'errorMessage'>

/** Live TV with the player's status texts, which redraw this screen alone. */
export function LiveTvWithStatus(props: LiveTvProps) {
  return <LiveTvScreen {...props} {...usePlaybackStatus()} />
}

/** Live TV over the whole list, or over the favourites alone. */
export function liveTvProps(controller: AppController, favoritesOnly: boolean): LiveTvProps {
  const { playback } = controller
  return {
    ...themeProps(controller),
    onOpenGuide: opensDialog('guideOpen'),
    guideAvailable: controller.channels.length > 0,
    onOpenParentalSettings: opensDialog('parentalSettingsOpen'),
    onOpenProfileSwitcher: opensDialog('profileSwitcherOpen'),
    showAdminControls: !controller.isKidsProfile,
    onBack: favoritesOnly ? opens('favorites') : home,
    channels: controller.channels,
    favorites: controller.favorites,
    activeChannelUrl: playback.activeChannelUrl,
    activeChannelName: playback.activeChannelName,
    activeChannelLogo: controller.activeChannelLogo,
    activeChannelId: playback.activeChannelId,
    replayRequest: playback.replayRequest,
    epgVersion: controller.epgVersion,
    onSelectChannel: guardedSelectChannel,
    isChannelLocked: playback.isChannelLockedForDisplay,
    isGroupLocked: playback.isGroupLockedForDisplay,
    isFavorite: controller.isFavorite(playback.activeChannelUrl),
    onToggleFavorite: handleToggleFavorite,
    onPrevious: handlePrevious,
    onNext: handleNext,
    onPlaybackStatusChange: handlePlaybackStatusChange,
    videoRef: controller.videoRef,
    favoritesOnly,
    hiddenCategories: controller.hiddenLiveCategories,
    onSetHiddenCategories: setHiddenLiveCategories,
  }
}

export function catchUpProps(controller: AppController): ComponentProps<typeof CatchUpScreen> {
  return {
    channels: controller.channels,
    epgVersion: controller.epgVersion,
    xtreamCredentials: controller.playlist.xtreamCredentials,
    onBack: home,
    onSelectChannel: watchOnLiveTv,
    onPlayCatchup: (channel, programme) => {
      handlePlayCatchup(channel, programme)
      showScreen('live-tv')
    },
  }
}

export function multiviewProps(controller: AppController): ComponentProps<typeof MultiviewScreen> {
  const { playback } = controller
  return {
    channels: controller.channels,
    favorites: controller.favorites,
    onBack: home,
    isChannelLocked: playback.isChannelLockedForDisplay,
    isGroupLocked: playback.isGroupLockedForDisplay,
    onGuardedPick: (channel, place) => (playback.isChannelLockedForDisplay(channel) ? requestUnlock(place) : place()),
    hiddenCategories: controller.hiddenLiveCategories,
    onSetHiddenCategories: setHiddenLiveCategories,
  }
}
