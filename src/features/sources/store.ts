import { create } from 'zustand'
import type { CatalogueCategory, SeriesItem, VodItem } from '@/domain/vod'

export interface CatalogueProgress {
  loaded: number
  total: number
}

export interface PlaylistSessionState {
  playlistLoadingMessage: string | null
  playlistErrorMessage: string | null
  epgUrl: string | undefined
  /** Unix seconds; null for other sources, without an expiry, or before the provider answered. */
  xtreamExpiresAt: number | null
  vodItems: VodItem[]
  vodCategories: CatalogueCategory[]
  vodLoading: boolean
  vodLoadingProgress: CatalogueProgress | undefined
  seriesItems: SeriesItem[]
  seriesCategories: CatalogueCategory[]
  seriesLoading: boolean
  seriesLoadingProgress: CatalogueProgress | undefined
  /** Why the last load of each catalogue failed; cleared when the next one starts. */
  vodErrorMessage: string | null
  seriesErrorMessage: string | null
  /** Set when the start-up restore starts; re-armed by sign-out and by a profile switch. */
  restoreAttempted: boolean
}

export const EMPTY_CATALOGUES = {
  vodItems: [],
  vodCategories: [],
  vodLoading: false,
  vodLoadingProgress: undefined,
  seriesItems: [],
  seriesCategories: [],
  seriesLoading: false,
  seriesLoadingProgress: undefined,
  vodErrorMessage: null,
  seriesErrorMessage: null,
} satisfies Partial<PlaylistSessionState>

export const INITIAL_PLAYLIST_SESSION: PlaylistSessionState = {
  playlistLoadingMessage: null,
  playlistErrorMessage: null,
  epgUrl: undefined,
  xtreamExpiresAt: null,
  ...EMPTY_CATALOGUES,
  restoreAttempted: false,
}

export const usePlaylistStore = create<PlaylistSessionState>()(() => INITIAL_PLAYLIST_SESSION)
