import type { ComponentProps } from 'react'
import type { FavoritesScreen } from '@/features/favorites'
import type { HomeScreen } from '@/features/home'
import { handleOpenLiveTv } from '@/features/playback'
import type { SettingsScreen } from '@/features/settings'
import {
  handleClear,
  handleFileUpload,
  handleRefresh,
  handleStalkerLogin,
  handleValidationError,
  handleXtreamLogin,
  loadM3uPlaylistFromUrl,
  type AddPlaylistScreen,
} from '@/features/sources'
import type { AppController } from '../hooks/use-controller'
import { openMovies, openRecentlyAdded, openSeries } from '../hooks/use-navigation'
import { home, opens, opensDialog, store, themeProps } from './shared-props'

// Home and the screens it opens that are neither a list nor a player.

export function homeProps(controller: AppController): ComponentProps<typeof HomeScreen> {
  const { playlist } = controller
  const xtream = playlist.xtreamCredentials
  return {
    ...themeProps(controller),
    timeFormat: controller.timeFormat,
    isKids: controller.isKidsProfile,
    hasPlaylist: controller.channels.length > 0,
    channelCount: controller.channels.length,
    currentPlaylistName: playlist.currentPlaylistName,
    playlistExpiryLabel: playlist.playlistExpiryLabel,
    onOpenLiveTv: handleOpenLiveTv,
    onOpenAddPlaylist: opens('add-playlist'),
    onOpenFavorites: opens('favorites'),
    onOpenCatchUp: opens('catch-up'),
    onOpenMultiview: opens('multiview'),
    onOpenRecordings: opens('recordings'),
    onOpenSettings: opens('settings'),
    onOpenDownloads: opens('downloads'),
    onOpenProfileSwitcher: opensDialog('profileSwitcherOpen'),
    onOpenParentalSettings: opensDialog('parentalSettingsOpen'),
    onOpenMovies: xtream ? () => openMovies('all') : undefined,
    onOpenSeries: xtream ? () => openSeries('all') : undefined,
    onOpenRecentlyAdded: xtream ? openRecentlyAdded : undefined,
  }
}

export function settingsProps(controller: AppController): ComponentProps<typeof SettingsScreen> {
  return {
    ...themeProps(controller),
    onBack: home,
    timeFormat: controller.timeFormat,
    onSetTimeFormat: (format) => store().setTimeFormat(format),
    onOpenProfileSwitcher: opensDialog('profileSwitcherOpen'),
    onOpenParentalSettings: opensDialog('parentalSettingsOpen'),
    onOpenAddPlaylist: opens('add-playlist'),
    onClearWatchProgress: () => store().clearWatchProgress(),
    showAdminControls: !controller.isKidsProfile,
    updateState: controller.updater.state,
    onCheckForUpdates: controller.updater.checkNow,
    onInstallUpdate: controller.updater.installAndRestart,
  }
}

export function favoritesProps(controller: AppController): ComponentProps<typeof FavoritesScreen> {
  const xtream = controller.playlist.xtreamCredentials
  return {
    onBack: home,
    onOpenLiveTv: opens('favorites-live'),
    onOpenMovies: xtream ? () => openMovies('favorite') : undefined,
    onOpenSeries: xtream ? () => openSeries('favorite') : undefined,
  }
}

export function addPlaylistProps(controller: AppController): ComponentProps<typeof AddPlaylistScreen> {
  const { playlist } = controller
  return {
    onBack: home,
    m3uUrlInputRef: controller.m3uUrlInputRef,
    fileInputRef: controller.fileInputRef,
    onLoadFromUrl: (url) => loadM3uPlaylistFromUrl(url),
    onFileUpload: handleFileUpload,
    onRefresh: handleRefresh,
    onClear: handleClear,
    onXtreamLogin: handleXtreamLogin,
    onStalkerLogin: handleStalkerLogin,
    onValidationError: handleValidationError,
    currentSource: playlist.lastLoadedSource,
    errorMessage: playlist.playlistErrorMessage,
    loadingMessage: playlist.playlistLoadingMessage,
  }
}
