import type { ComponentProps } from 'react'
import { guardedSelectSeries, guardedSelectVod, handlePlayEpisode, handlePlayVod } from '@/features/playback'
import {
  seriesFavoriteKey,
  type MovieDetailScreen,
  type MoviesScreen,
  type RecentlyAddedScreen,
  type SeriesDetailScreen,
  type SeriesScreen,
} from '@/features/vod'
import type { AppController } from '../hooks/use-controller'
import { openMovies, openSeries } from '../hooks/use-navigation'
import { home, opens, store, watchOnLiveTv } from './shared-props'

// The screens of an Xtream Codes account's movies and series.

function gridProps(controller: AppController) {
  return {
    onBack: home,
    favorites: controller.favorites,
    isLocked: controller.playback.isVodLockedForDisplay,
    density: controller.layoutDensity,
  }
}

export function moviesProps(controller: AppController): ComponentProps<typeof MoviesScreen> {
  const { playlist } = controller
  return {
    ...gridProps(controller),
    items: playlist.vodItems,
    categories: playlist.vodCategories,
    loading: playlist.vodLoading,
    loadingProgress: playlist.vodLoadingProgress,
    errorMessage: playlist.vodErrorMessage,
    onSelect: guardedSelectVod,
    vodProgress: controller.vodProgress,
    hiddenCategoryIds: controller.hiddenMovieCategoryIds,
    onSaveHiddenCategories: (ids) => store().setHiddenMovieCategories([...ids]),
    initialCategory: controller.navigation.moviesInitialCategory,
  }
}

export function seriesProps(controller: AppController): ComponentProps<typeof SeriesScreen> {
  const { playlist } = controller
  return {
    ...gridProps(controller),
    items: playlist.seriesItems,
    categories: playlist.seriesCategories,
    loading: playlist.seriesLoading,
    loadingProgress: playlist.seriesLoadingProgress,
    errorMessage: playlist.seriesErrorMessage,
    onSelect: guardedSelectSeries,
    hiddenCategoryIds: controller.hiddenSeriesCategoryIds,
    onSaveHiddenCategories: (ids) => store().setHiddenSeriesCategories([...ids]),
    initialCategory: controller.navigation.seriesInitialCategory,
  }
}

/** Null without a selected movie or an account to play it from. */
export function movieDetailProps(controller: AppController): ComponentProps<typeof MovieDetailScreen> | null {
  const item = controller.playback.selectedVodItem
  const credentials = controller.playlist.xtreamCredentials
  if (!item || !credentials) return null
  return {
    item,
    credentials,
    isFavorite: controller.isFavorite(item.url),
    onToggleFavorite: () => store().toggleFavorite(item.url),
    onBack: opens('movies'),
    onPlay: handlePlayVod,
    resumeSeconds: controller.vodProgress[item.id]?.position,
    onDownload: controller.downloads.handleDownloadVod,
  }
}

/** Null without a selected series or an account to play it from. */
export function seriesDetailProps(controller: AppController): ComponentProps<typeof SeriesDetailScreen> | null {
  const item = controller.playback.selectedSeriesItem
  const credentials = controller.playlist.xtreamCredentials
  if (!item || !credentials) return null
  const key = seriesFavoriteKey(item)
  return {
    item,
    credentials,
    isFavorite: controller.isFavorite(key),
    onToggleFavorite: () => store().toggleFavorite(key),
    onBack: opens('series'),
    onPlayEpisode: handlePlayEpisode,
    vodProgress: controller.vodProgress,
    onDownloadEpisode: controller.downloads.handleDownloadEpisode,
  }
}

export function recentlyAddedProps(controller: AppController): ComponentProps<typeof RecentlyAddedScreen> {
  const { playlist } = controller
  return {
    movies: playlist.vodItems,
    series: playlist.seriesItems,
    channels: controller.channels,
    moviesLoading: playlist.vodLoading,
    seriesLoading: playlist.seriesLoading,
    onBack: home,
    onSelectMovie: guardedSelectVod,
    onSelectSeries: guardedSelectSeries,
    onSelectChannel: watchOnLiveTv,
    onBrowseMovies: () => openMovies('all'),
    onBrowseSeries: () => openSeries('all'),
    onBrowseLiveTv: opens('live-tv'),
  }
}
