import { create } from 'zustand'
import type { Episode, SeriesItem, VodItem } from '@/domain/vod'

export interface PlaybackState {
  /** Status texts last reported by a player. */
  loadingMessage: string | null
  errorMessage: string | null
  /** What a correct PIN runs; a later request replaces it. */
  pendingUnlock: (() => void) | null
  selectedVodItem: VodItem | null
  selectedSeriesItem: SeriesItem | null
  playingRecordingId: string | null
  playingEpisodeList: Episode[]
}

export const INITIAL_PLAYBACK: PlaybackState = {
  loadingMessage: null,
  errorMessage: null,
  pendingUnlock: null,
  selectedVodItem: null,
  selectedSeriesItem: null,
  playingRecordingId: null,
  playingEpisodeList: [],
}

export const usePlaybackStore = create<PlaybackState>()(() => INITIAL_PLAYBACK)
