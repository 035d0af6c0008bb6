import { z } from 'zod'
import { SavedPlaylistSchema, StreamSourceSchema, type SavedPlaylist, type StreamSource } from '@/domain/channel'
import { DownloadSchema, RecordingSchema, type Download, type Recording } from '@/domain/jobs'
import { readStored, readText } from '@/lib/storage'
import { profileScopedKey } from '@/lib/storage-keys'
import { listOf, mapOf } from '@/lib/stored-shapes'
import { LastPlayedChannelSchema, type LastPlayedChannel } from '@/domain/last-played-channel'
import { VodProgressSchema, type VodProgress } from '@/domain/vod-progress'

export type LayoutDensity = 'comfortable' | 'compact'
export type TimeFormat = '12h' | '24h'

// Suffixes of the profile-scoped keys of the stored slices.
export const SLICE_KEYS = {
  favorites: 'favorites',
  darkMode: 'darkMode',
  layoutDensity: 'layoutDensity',
  timeFormat: 'timeFormat',
  lastPlayedChannel: 'lastPlayedChannel',
  vodProgress: 'vodProgress',
  savedPlaylists: 'savedPlaylists',
  lastLoadedSource: 'lastLoadedSource',
  hiddenLiveCategories: 'hiddenLiveCategories',
  hiddenMovieCategories: 'hiddenMovieCategories',
  hiddenSeriesCategories: 'hiddenSeriesCategories',
  recordings: 'recordings',
  downloads: 'downloads',
} as const

export interface StoredSlices {
  favorites: string[]
  darkMode: boolean
  layoutDensity: LayoutDensity
  timeFormat: TimeFormat
  lastPlayedChannel: LastPlayedChannel | null
  vodProgress: Record<string, VodProgress>
  savedPlaylists: SavedPlaylist[]
  lastLoadedSource: StreamSource | null
  hiddenLiveCategories: string[]
  hiddenMovieCategories: string[]
  hiddenSeriesCategories: string[]
  recordings: Recording[]
  downloads: Download[]
}

const textList = listOf(z.string())

// Every slice falls back to its default on its own; damaged list elements are dropped.
export function readStoredSlices(profileId: string): StoredSlices {
  const key = (suffix: string) => profileScopedKey(profileId, suffix)
  const darkModeText = readText(key(SLICE_KEYS.darkMode))
  return {
    favorites: readStored(key(SLICE_KEYS.favorites), textList, []),
    darkMode: darkModeText === null || darkModeText === 'true',
    layoutDensity: readText(key(SLICE_KEYS.layoutDensity)) === 'compact' ? 'compact' : 'comfortable',
    timeFormat: readText(key(SLICE_KEYS.timeFormat)) === '24h' ? '24h' : '12h',
    lastPlayedChannel: readStored(key(SLICE_KEYS.lastPlayedChannel), LastPlayedChannelSchema, null),
    vodProgress: readStored(key(SLICE_KEYS.vodProgress), mapOf(VodProgressSchema), {}),
    savedPlaylists: readStored(key(SLICE_KEYS.savedPlaylists), listOf(SavedPlaylistSchema), []),
    lastLoadedSource: readStored(key(SLICE_KEYS.lastLoadedSource), StreamSourceSchema, null),
    hiddenLiveCategories: readStored(key(SLICE_KEYS.hiddenLiveCategories), textList, []),
    hiddenMovieCategories: readStored(key(SLICE_KEYS.hiddenMovieCategories), textList, []),
    hiddenSeriesCategories: readStored(key(SLICE_KEYS.hiddenSeriesCategories), textList, []),
    recordings: readStored(key(SLICE_KEYS.recordings), listOf(RecordingSchema), []),
    downloads: readStored(key(SLICE_KEYS.downloads), listOf(DownloadSchema), []),
  }
}
