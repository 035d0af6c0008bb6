export { loadSeries, loadVod } from './catalogue-loads'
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
} from './playlist-actions'
export { PLAYLIST_REFRESH_INTERVAL_MS, usePlaylistLoading } from './use-playlist-loading'
