export { loadSeries, loadVod } from './catalogueLoads'
export {
  applyParsedChannels,
  handleClear,
  handleFileUpload,
  handleRefresh,
  handleStalkerLogin,
  handleValidationError,
  handleXtreamLogin,
  loadM3uPlaylistFromUrl,
  processM3uContent,
  refreshStalker,
  refreshXtream,
  saveIfNewSource,
  unloadPlaylist,
} from './playlistActions'
export { PLAYLIST_REFRESH_INTERVAL_MS, rearmRestore, usePlaylistLoading } from './usePlaylistLoading'
