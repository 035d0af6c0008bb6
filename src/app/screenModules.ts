import { lazy, type ComponentType } from 'react'

// Every screen is a module of its own, loaded the first time it shows.
function lazyScreen<P extends object>(load: () => Promise<Record<string, ComponentType<P>>>, name: string) {
  return lazy(async () => ({ default: (await load())[name] }))
}

export const HomeScreen = lazyScreen(() => import('@/features/home/components/HomeScreen'), 'HomeScreen')
export const LiveTvScreen = lazyScreen(() => import('@/features/live/components/LiveTvScreen'), 'LiveTvScreen')
export const FavoritesScreen = lazyScreen(() => import('@/features/favorites/components/FavoritesScreen'), 'FavoritesScreen')
export const CatchUpScreen = lazyScreen(() => import('@/features/catchup/components/CatchUpScreen'), 'CatchUpScreen')
export const RecentlyAddedScreen = lazyScreen(() => import('@/features/vod/components/RecentlyAddedScreen'), 'RecentlyAddedScreen')
export const DownloadsScreen = lazyScreen(() => import('@/features/downloads/components/DownloadsScreen'), 'DownloadsScreen')
export const MultiviewScreen = lazyScreen(() => import('@/features/multiview/components/MultiviewScreen'), 'MultiviewScreen')
export const RecordingsScreen = lazyScreen(() => import('@/features/recordings/components/RecordingsScreen'), 'RecordingsScreen')
export const AddPlaylistScreen = lazyScreen(() => import('@/features/sources/components/AddPlaylistScreen'), 'AddPlaylistScreen')
export const MoviesScreen = lazyScreen(() => import('@/features/vod/components/MoviesScreen'), 'MoviesScreen')
export const MovieDetailScreen = lazyScreen(() => import('@/features/vod/components/MovieDetailScreen'), 'MovieDetailScreen')
export const SeriesScreen = lazyScreen(() => import('@/features/vod/components/SeriesScreen'), 'SeriesScreen')
export const SeriesDetailScreen = lazyScreen(() => import('@/features/vod/components/SeriesDetailScreen'), 'SeriesDetailScreen')
export const PlayerScreen = lazyScreen(() => import('@/features/player/components/PlayerScreen'), 'PlayerScreen')
export const SettingsScreen = lazyScreen(() => import('@/features/settings/components/SettingsScreen'), 'SettingsScreen')
export const TitleBar = lazyScreen(() => import('@/components/TitleBar'), 'TitleBar')
export const SplashScreen = lazyScreen(() => import('@/components/desktop/SplashScreen'), 'SplashScreen')
