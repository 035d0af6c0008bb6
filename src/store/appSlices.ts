import { z } from 'zod'
import { SavedPlaylistSchema, StreamSourceSchema, type SavedPlaylist, type StreamSource } from '../schemas'
import { DownloadSchema, RecordingSchema, type Download, type Recording } from '../schemas/jobs'
import { readStored, readText } from '../lib/storage'
import { profileScopedKey } from '../lib/storageKeys'
import { listOf, mapOf } from '../lib/storedShapes'

export type LayoutDensity = 'comfortable' | 'compact'
export type TimeFormat = '12h' | '24h'

export const LastPlayedChannelSchema = z.object({ url: z.string(), name: z.string() })
export type LastPlayedChannel = z.output<typeof LastPlayedChannelSchema>

export const VodProgressSchema = z.object({ position: z.number(), duration: z.number(), updatedAt: z.number() })
export type VodProgress = z.output<typeof VodProgressSchema>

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
