import { memo, useDeferredValue, useEffect, useLayoutEffect, type ReactNode } from 'react'
import { DownloadsScreen } from '@/features/downloads'
import { FavoritesScreen } from '@/features/favorites'
import { HomeScreen } from '@/features/home'
import { preloadLiveTv } from '@/features/live'
import { MultiviewScreen } from '@/features/multiview'
import { PlayerScreen } from '@/features/player'
import { RecordingsScreen } from '@/features/recordings'
import { SettingsScreen } from '@/features/settings'
import { MovieDetailScreen, MoviesScreen, RecentlyAddedScreen, SeriesDetailScreen, SeriesScreen } from '@/features/vod'
import { CatchUpScreen } from '@/features/catchup'
import { screenCommitted, type DesktopScreen } from '@/features/navigation'
import { AddPlaylistScreen, preloadAddPlaylist } from '@/features/sources'
import type { AppController } from './hooks/use-controller'
import {
  movieDetailProps,
  moviesProps,
  recentlyAddedProps,
  seriesDetailProps,
  seriesProps,
} from './screens/catalogue-screens'
import { catchUpProps, liveTvProps, LiveTvWithStatus, multiviewProps } from './screens/live-screens'
import { downloadsProps, playerProps, recordingsProps } from './screens/media-screens'
import { addPlaylistProps, favoritesProps, homeProps, settingsProps } from './screens/start-screens'

// Home's first frames and the start's own work go first.
const PRELOAD_AFTER_MS = 1000

/**
 * The one screen that `desktopScreen` names, with what the controller gives it. The screen a
 * navigation opens renders in slices between frames while the one shown stays, and replaces it
 * once it is whole (its code loaded too): Live TV over a list of a million channels never holds
 * the page's thread for its whole render, nor shows an empty frame.
 */
export function ScreenView({ controller }: { controller: AppController }): ReactNode {
  const target = controller.navigation.desktopScreen
  const screen = useDeferredValue(target)
  // A list is loaded from Playlists and opens on Live TV: their code is fetched and run while
  // Home waits, not in the press that opens them (a load's own press included).
  useEffect(() => {
    if (screen === 'add-playlist') preloadLiveTv()
    if (screen !== 'home') return
    const timer = setTimeout(() => {
      preloadAddPlaylist()
      preloadLiveTv()
    }, PRELOAD_AFTER_MS)
    return () => clearTimeout(timer)
  }, [screen])
  // What waits for the screen navigated to (see afterScreenShown) goes once it is committed.
  useLayoutEffect(() => screenCommitted(screen), [screen, target])
  useLayoutEffect(() => () => screenCommitted(undefined), [])
  return <Screen screen={screen} leaving={screen !== target} controller={controller} />
}

interface ScreenProps {
  screen: DesktopScreen
  /** Another screen is being rendered to replace this one. */
  leaving: boolean
  controller: AppController
}

/** Each screen's element, with what the controller gives it. */
const SCREENS: Record<DesktopScreen, (controller: AppController) => ReactNode> = {
  home: (controller) => <HomeScreen {...homeProps(controller)} />,
  settings: (controller) => <SettingsScreen {...settingsProps(controller)} />,
  favorites: (controller) => <FavoritesScreen {...favoritesProps(controller)} />,
  'add-playlist': (controller) => <AddPlaylistScreen {...addPlaylistProps(controller)} />,
  // One element for both: moving between them keeps the screen as it is.
  'live-tv': (controller) => <LiveTvWithStatus {...liveTvProps(controller, false)} />,
  'favorites-live': (controller) => <LiveTvWithStatus {...liveTvProps(controller, true)} />,
  'catch-up': (controller) => <CatchUpScreen {...catchUpProps(controller)} />,
  multiview: (controller) => <MultiviewScreen {...multiviewProps(controller)} />,
  movies: (controller) => <MoviesScreen {...moviesProps(controller)} />,
  series: (controller) => <SeriesScreen {...seriesProps(controller)} />,
  'movie-detail': (controller) => {
    const props = movieDetailProps(controller)
    return props && <MovieDetailScreen {...props} />
  },
  'series-detail': (controller) => {
    const props = seriesDetailProps(controller)
    return props && <SeriesDetailScreen {...props} />
  },
  'recently-added': (controller) => <RecentlyAddedScreen {...recentlyAddedProps(controller)} />,
  player: (controller) => <PlayerScreen {...playerProps(controller)} />,
  downloads: (controller) => <DownloadsScreen {...downloadsProps(controller)} />,
  recordings: (controller) => <RecordingsScreen {...recordingsProps(controller)} />,
}

function ScreenFor({ screen, controller }: ScreenProps): ReactNode {
  return SCREENS[screen](controller)
}

// A screen on its way out is not drawn again: the controller's redraw that opened the next one
// (a loaded list, its first channel) stays small.
const Screen = memo(ScreenFor, (before, after) => after.leaving && before.screen === after.screen)
