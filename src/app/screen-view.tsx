import { memo, useDeferredValue, useEffect, useLayoutEffect, type ComponentProps, type ReactNode } from 'react'
import { DownloadsScreen } from '@/features/downloads'
import { FavoritesScreen } from '@/features/favorites'
import { HomeScreen } from '@/features/home'
import { LiveTvScreen, preloadLiveTv } from '@/features/live'
import { MultiviewScreen } from '@/features/multiview'
import { PlayerScreen } from '@/features/player'
import { handleDeleteRecording, RecordingsScreen, stopRecording } from '@/features/recordings'
import { SettingsScreen } from '@/features/settings'
import {
  MovieDetailScreen,
  MoviesScreen,
  RecentlyAddedScreen,
  SeriesDetailScreen,
  SeriesScreen,
  seriesFavoriteKey,
} from '@/features/vod'
import { useAppStore } from '@/features/app-state'
import { CatchUpScreen } from '@/features/catchup'
import { screenCommitted, showScreen, type DesktopScreen } from '@/features/navigation'
import {
  guardedSelectChannel,
  guardedSelectSeries,
  guardedSelectVod,
  handleNext,
  handleNextEpisode,
  handleOpenLiveTv,
  handlePlayCatchup,
  handlePlayDownload,
  handlePlayEpisode,
  handlePlayRecording,
  handlePlayVod,
  handlePlaybackStatusChange,
  handlePlayerBack,
  handlePrevious,
  handlePreviousEpisode,
  handleToggleFavorite,
  requestUnlock,
  usePlaybackStatus,
} from '@/features/playback'
import {
  handleClear,
  handleFileUpload,
  handleRefresh,
  handleStalkerLogin,
  handleValidationError,
  handleXtreamLogin,
  loadM3uPlaylistFromUrl,
  AddPlaylistScreen,
  preloadAddPlaylist,
} from '@/features/sources'
import type { Controller } from './hooks/use-controller'
import { handleToggleDarkMode, handleToggleLayoutDensity } from './hooks/use-controller'
import { openMovies, openRecentlyAdded, openSeries } from './hooks/use-navigation'

const store = () => useAppStore.getState()
const home = () => showScreen('home')

// Home's first frames and the start's own work go first.
const PRELOAD_AFTER_MS = 1000

/**
 * The one screen that `desktopScreen` names, with what the controller gives it. The screen a
 * navigation opens renders in slices between frames while the one shown stays, and replaces it
 * once it is whole (its code loaded too): Live TV over a list of a million channels never holds
 * the page's thread for its whole render, nor shows an empty frame.
 */
export function ScreenView({ c }: { c: Controller }): ReactNode {
  const target = c.navigation.desktopScreen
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
  return <Screen screen={screen} leaving={screen !== target} c={c} />
}

/** Live TV with the player's status texts, which redraw this screen alone. */
function LiveTvWithStatus(props: Omit<ComponentProps<typeof LiveTvScreen>, 'loadingMessage' | 'errorMessage'>) {
  return <LiveTvScreen {...props} {...usePlaybackStatus()} />
}

interface ScreenProps {
  screen: DesktopScreen
  /** Another screen is being rendered to replace this one. */
  leaving: boolean
  c: Controller
}

// A screen on its way out is not drawn again: the controller's redraw that opened the next one
// (a loaded list, its first channel) stays small.
const Screen = memo(ScreenFor, (before, after) => after.leaving && before.screen === after.screen)

function ScreenFor({ screen, c }: ScreenProps): ReactNode {
  const { navigation: nav, playlist, playback } = c
  const openDialog = (name: Parameters<typeof nav.dialog>[0]) => () => nav.dialog(name)(true)
  const handleOpenParentalSettings = openDialog('parentalSettingsOpen')
  const theme = {
    darkMode: c.darkMode,
    onToggleDarkMode: handleToggleDarkMode,
    layoutDensity: c.layoutDensity,
    onToggleLayoutDensity: handleToggleLayoutDensity,
  }
  const xtream = playlist.xtreamCredentials

  switch (screen) {
    case 'home':
      return (
        <HomeScreen
          {...theme}
          timeFormat={c.timeFormat}
          isKids={c.isKidsProfile}
          hasPlaylist={c.channels.length > 0}
          channelCount={c.channels.length}
          currentPlaylistName={playlist.currentPlaylistName}
          playlistExpiryLabel={playlist.playlistExpiryLabel}
          onOpenLiveTv={handleOpenLiveTv}
          onOpenAddPlaylist={nav.go('add-playlist')}
          onOpenFavorites={nav.go('favorites')}
          onOpenCatchUp={nav.go('catch-up')}
          onOpenMultiview={nav.go('multiview')}
          onOpenRecordings={nav.go('recordings')}
          onOpenSettings={nav.go('settings')}
          onOpenDownloads={nav.go('downloads')}
          onOpenProfileSwitcher={openDialog('profileSwitcherOpen')}
          onOpenParentalSettings={handleOpenParentalSettings}
          onOpenMovies={xtream ? () => openMovies('all') : undefined}
          onOpenSeries={xtream ? () => openSeries('all') : undefined}
          onOpenRecentlyAdded={xtream ? openRecentlyAdded : undefined}
        />
      )
    case 'settings':
      return (
        <SettingsScreen
          {...theme}
          onBack={home}
          timeFormat={c.timeFormat}
          onSetTimeFormat={(format) => store().setTimeFormat(format)}
          onOpenProfileSwitcher={openDialog('profileSwitcherOpen')}
          onOpenParentalSettings={handleOpenParentalSettings}
          onOpenAddPlaylist={nav.go('add-playlist')}
          onClearWatchProgress={() => store().clearWatchProgress()}
          showAdminControls={!c.isKidsProfile}
          updateState={c.updater.state}
          onCheckForUpdates={c.updater.checkNow}
          onInstallUpdate={c.updater.installAndRestart}
        />
      )
    case 'catch-up':
      return (
        <CatchUpScreen
          channels={c.channels}
          epgVersion={c.epgVersion}
          xtreamCredentials={xtream}
          onBack={home}
          onSelectChannel={(channel) => {
            guardedSelectChannel(channel)
            showScreen('live-tv')
          }}
          onPlayCatchup={(channel, programme) => {
            handlePlayCatchup(channel, programme)
            showScreen('live-tv')
          }}
        />
      )
    case 'recently-added':
      return (
        <RecentlyAddedScreen
          movies={playlist.vodItems}
          series={playlist.seriesItems}
          channels={c.channels}
          moviesLoading={playlist.vodLoading}
          seriesLoading={playlist.seriesLoading}
          onBack={home}
          onSelectMovie={guardedSelectVod}
          onSelectSeries={guardedSelectSeries}
          onSelectChannel={(channel) => {
            guardedSelectChannel(channel)
            showScreen('live-tv')
          }}
          onBrowseMovies={() => openMovies('all')}
          onBrowseSeries={() => openSeries('all')}
          onBrowseLiveTv={nav.go('live-tv')}
        />
      )
    case 'downloads':
      return (
        <DownloadsScreen
          onBack={home}
          onPlay={handlePlayDownload}
          onCancel={c.downloads.handleCancelDownload}
          onDelete={c.downloads.handleDeleteDownload}
          errorMessage={c.downloads.downloadsErrorMessage}
        />
      )
    case 'multiview':
      return (
        <MultiviewScreen
          channels={c.channels}
          favorites={c.favorites}
          onBack={home}
          isChannelLocked={playback.isChannelLockedForDisplay}
          isGroupLocked={playback.isGroupLockedForDisplay}
          onGuardedPick={(channel, place) =>
            playback.isChannelLockedForDisplay(channel) ? requestUnlock(place) : place()
          }
          hiddenCategories={c.hiddenLiveCategories}
          onSetHiddenCategories={(names) => store().setHiddenLiveCategories(names)}
        />
      )
    case 'recordings':
      return (
        <RecordingsScreen
          onBack={home}
          recordings={c.recordings}
          onPlay={handlePlayRecording}
          onDelete={handleDeleteRecording}
          onStop={(recording) => stopRecording(recording.id)}
          errorMessage={c.recordingsErrorMessage}
        />
      )
    case 'favorites':
      return (
        <FavoritesScreen
          onBack={home}
          onOpenLiveTv={nav.go('favorites-live')}
          onOpenMovies={xtream ? () => openMovies('favorite') : undefined}
          onOpenSeries={xtream ? () => openSeries('favorite') : undefined}
        />
      )
    case 'live-tv':
    case 'favorites-live': {
      const favoritesOnly = screen === 'favorites-live'
      return (
        <LiveTvWithStatus
          {...theme}
          onOpenGuide={openDialog('guideOpen')}
          guideAvailable={c.channels.length > 0}
          onOpenParentalSettings={handleOpenParentalSettings}
          onOpenProfileSwitcher={openDialog('profileSwitcherOpen')}
          showAdminControls={!c.isKidsProfile}
          onBack={favoritesOnly ? nav.go('favorites') : home}
          channels={c.channels}
          favorites={c.favorites}
          activeChannelUrl={playback.activeChannelUrl}
          activeChannelName={playback.activeChannelName}
          activeChannelLogo={c.activeChannelLogo}
          activeChannelId={playback.activeChannelId}
          replayRequest={playback.replayRequest}
          epgVersion={c.epgVersion}
          onSelectChannel={guardedSelectChannel}
          isChannelLocked={playback.isChannelLockedForDisplay}
          isGroupLocked={playback.isGroupLockedForDisplay}
          isFavorite={c.isFavorite(playback.activeChannelUrl)}
          onToggleFavorite={handleToggleFavorite}
          onPrevious={handlePrevious}
          onNext={handleNext}
          onPlaybackStatusChange={handlePlaybackStatusChange}
          videoRef={c.videoRef}
          favoritesOnly={favoritesOnly}
          hiddenCategories={c.hiddenLiveCategories}
          onSetHiddenCategories={(names) => store().setHiddenLiveCategories(names)}
        />
      )
    }
    case 'add-playlist':
      return (
        <AddPlaylistScreen
          onBack={home}
          m3uUrlInputRef={c.m3uUrlInputRef}
          fileInputRef={c.fileInputRef}
          onLoadFromUrl={(url) => loadM3uPlaylistFromUrl(url)}
          onFileUpload={handleFileUpload}
          onRefresh={handleRefresh}
          onClear={handleClear}
          onXtreamLogin={handleXtreamLogin}
          onStalkerLogin={handleStalkerLogin}
          onValidationError={handleValidationError}
          currentSource={playlist.lastLoadedSource}
          errorMessage={playlist.playlistErrorMessage}
          loadingMessage={playlist.playlistLoadingMessage}
        />
      )
    case 'movies':
    case 'series': {
      const common = {
        onBack: home,
        favorites: c.favorites,
        isLocked: playback.isVodLockedForDisplay,
        density: c.layoutDensity,
      }
      return screen === 'movies' ? (
        <MoviesScreen
          {...common}
          items={playlist.vodItems}
          categories={playlist.vodCategories}
          loading={playlist.vodLoading}
          loadingProgress={playlist.vodLoadingProgress}
          errorMessage={playlist.vodErrorMessage}
          onSelect={guardedSelectVod}
          vodProgress={c.vodProgress}
          hiddenCategoryIds={c.hiddenMovieCategoryIds}
          onSaveHiddenCategories={(ids) => store().setHiddenMovieCategories([...ids])}
          initialCategory={nav.moviesInitialCategory}
        />
      ) : (
        <SeriesScreen
          {...common}
          items={playlist.seriesItems}
          categories={playlist.seriesCategories}
          loading={playlist.seriesLoading}
          loadingProgress={playlist.seriesLoadingProgress}
          errorMessage={playlist.seriesErrorMessage}
          onSelect={guardedSelectSeries}
          hiddenCategoryIds={c.hiddenSeriesCategoryIds}
          onSaveHiddenCategories={(ids) => store().setHiddenSeriesCategories([...ids])}
          initialCategory={nav.seriesInitialCategory}
        />
      )
    }
    case 'movie-detail': {
      const item = playback.selectedVodItem
      if (!item || !xtream) return null
      return (
        <MovieDetailScreen
          item={item}
          credentials={xtream}
          isFavorite={c.isFavorite(item.url)}
          onToggleFavorite={() => store().toggleFavorite(item.url)}
          onBack={nav.go('movies')}
          onPlay={handlePlayVod}
          resumeSeconds={c.vodProgress[item.id]?.position}
          onDownload={c.downloads.handleDownloadVod}
        />
      )
    }
    case 'series-detail': {
      const item = playback.selectedSeriesItem
      if (!item || !xtream) return null
      const key = seriesFavoriteKey(item)
      return (
        <SeriesDetailScreen
          item={item}
          credentials={xtream}
          isFavorite={c.isFavorite(key)}
          onToggleFavorite={() => store().toggleFavorite(key)}
          onBack={nav.go('series')}
          onPlayEpisode={handlePlayEpisode}
          vodProgress={c.vodProgress}
          onDownloadEpisode={c.downloads.handleDownloadEpisode}
        />
      )
    }
    case 'player':
      return (
        <PlayerScreen
          onBack={handlePlayerBack}
          videoRef={c.videoRef}
          activeChannelUrl={playback.activeChannelUrl}
          activeChannelName={playback.activeChannelName}
          replayRequest={playback.replayRequest}
          isFavorite={c.isFavorite(playback.activeChannelUrl)}
          onToggleFavorite={handleToggleFavorite}
          onPlaybackStatusChange={handlePlaybackStatusChange}
          startAt={playback.activeChannelId ? c.vodProgress[playback.activeChannelId]?.position : undefined}
          onProgress={playback.handleVodProgress}
          showNavigation={playback.playingEpisodeList.length > 1}
          onPrevious={handlePreviousEpisode}
          onNext={handleNextEpisode}
          nextUpTitle={playback.nextEpisode?.title}
        />
      )
  }
}
