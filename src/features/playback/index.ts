export { handlePlayCatchup, type PastProgramme } from './catchup'
export { displayOrderedChannels } from './display-order'
export { episodeNeighbours } from './episodes'
export { usePlayback, usePlaybackStatus } from './hooks/use-playback'
export { isChannelLockedNow } from './locks'
export {
  handleNextEpisode,
  handlePlayDownload,
  handlePlayEpisode,
  handlePlayerBack,
  handlePlayRecording,
  handlePlayVod,
  handlePreviousEpisode,
  playerBackTarget,
} from './media'
export { resetPlayback } from './reset'
export { vodProgressReporter } from './resume'
export {
  firstSelectableChannel,
  guardedSelectChannel,
  guardedSelectSeries,
  guardedSelectVod,
  handleNext,
  handleOpenLiveTv,
  handlePlaybackStatusChange,
  handlePrevious,
  handleSelectChannel,
  handleToggleFavorite,
  handleUnlocked,
  requestUnlock,
  type Playable,
} from './selection'
export { usePlaybackStore, type PlaybackState } from './store'
