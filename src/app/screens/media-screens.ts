import type { ComponentProps } from 'react'
import type { DownloadsScreen } from '@/features/downloads'
import {
  handleNextEpisode,
  handlePlayDownload,
  handlePlaybackStatusChange,
  handlePlayerBack,
  handlePlayRecording,
  handlePreviousEpisode,
  handleToggleFavorite,
} from '@/features/playback'
import type { PlayerScreen } from '@/features/player'
import { handleDeleteRecording, stopRecording, type RecordingsScreen } from '@/features/recordings'
import type { AppController } from '../hooks/use-controller'
import { home } from './shared-props'

// The full-screen player and the screens of files it plays.

export function playerProps(controller: AppController): ComponentProps<typeof PlayerScreen> {
  const { playback } = controller
  return {
    onBack: handlePlayerBack,
    videoRef: controller.videoRef,
    activeChannelUrl: playback.activeChannelUrl,
    activeChannelName: playback.activeChannelName,
    replayRequest: playback.replayRequest,
    isFavorite: controller.isFavorite(playback.activeChannelUrl),
    onToggleFavorite: handleToggleFavorite,
    onPlaybackStatusChange: handlePlaybackStatusChange,
    startAt: playback.activeChannelId ? controller.vodProgress[playback.activeChannelId]?.position : undefined,
    onProgress: playback.handleVodProgress,
    showNavigation: playback.playingEpisodeList.length > 1,
    onPrevious: handlePreviousEpisode,
    onNext: handleNextEpisode,
    nextUpTitle: playback.nextEpisode?.title,
  }
}

export function downloadsProps(controller: AppController): ComponentProps<typeof DownloadsScreen> {
  const { downloads } = controller
  return {
    onBack: home,
    onPlay: handlePlayDownload,
    onCancel: downloads.handleCancelDownload,
    onDelete: downloads.handleDeleteDownload,
    errorMessage: downloads.downloadsErrorMessage,
  }
}

export function recordingsProps(controller: AppController): ComponentProps<typeof RecordingsScreen> {
  return {
    onBack: home,
    recordings: controller.recordings,
    onPlay: handlePlayRecording,
    onDelete: handleDeleteRecording,
    onStop: (recording) => stopRecording(recording.id),
    errorMessage: controller.recordingsErrorMessage,
  }
}
