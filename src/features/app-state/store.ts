import { create } from 'zustand'
import type { SavedPlaylist, StreamSource } from '@/domain/channel'
import type { Download, Recording } from '@/domain/jobs'
import type { LastPlayedChannel } from '@/domain/last-played-channel'
import { nextVodProgress } from '@/domain/vod-progress'
import { createCoalescedTask } from '@/lib/coalesced-task'
import { createProfileScope } from '@/features/profiles'
import { createPlayingSlice, type PlayingState } from './playing'
import { followSourceSecrets } from './known-secrets'
import { readStoredSlices, SLICE_KEYS, type LayoutDensity, type StoredSlices, type TimeFormat } from './stored-slices'
import { log } from '@/lib/log'

export type SavedPlaylistUpdates = Partial<Pick<SavedPlaylist, 'name' | 'source'>>
export type RecordingUpdates = Partial<Omit<Recording, 'id'>>
export type DownloadUpdates = Partial<Omit<Download, 'id'>>

export interface AppState extends PlayingState, StoredSlices {
  toggleFavorite: (key: string) => void
  setFavorites: (keys: string[]) => void
  setDarkMode: (enabled: boolean) => void
  setLayoutDensity: (density: LayoutDensity) => void
  setTimeFormat: (format: TimeFormat) => void
  setLastPlayedChannel: (channel: LastPlayedChannel | null) => void
  setVodProgress: (id: string, position: number, duration: number) => void
  clearWatchProgress: () => void
  addSavedPlaylist: (name: string, source: SavedPlaylist['source']) => void
  updateSavedPlaylist: (id: string, updates: SavedPlaylistUpdates) => void
  removeSavedPlaylist: (id: string) => void
  setSavedPlaylists: (playlists: SavedPlaylist[]) => void
  setLastLoadedSource: (source: StreamSource | null) => void
  setHiddenLiveCategories: (names: string[]) => void
  setHiddenMovieCategories: (ids: string[]) => void
  setHiddenSeriesCategories: (ids: string[]) => void
  addRecording: (recording: Recording) => void
  updateRecording: (id: string, updates: RecordingUpdates) => void
  removeRecording: (id: string) => void
  addDownload: (download: Download) => void
  updateDownload: (id: string, updates: DownloadUpdates) => void
  removeDownload: (id: string) => void
  reloadForProfile: () => void
}

// A running download reports its progress several times a second: those changes are saved at most
// this often, while every other change of the list (start, end, removal) is saved at once.
const PROGRESS_SAVE_MS = 200
const PROGRESS_FIELDS: ReadonlySet<string> = new Set(['bytesWritten', 'totalBytes'])
const isProgressOnly = (updates: DownloadUpdates) => Object.keys(updates).every((field) => PROGRESS_FIELDS.has(field))

const scope = createProfileScope(() => useAppStore.getState().reloadForProfile())

function mergeById<T extends { id: string }>(list: T[], id: string, updates: Partial<Omit<T, 'id'>>): T[] {
  return list.map((entry) => (entry.id === id ? { ...entry, ...updates, id: entry.id } : entry))
}

type StoredList =
  | 'favorites'
  | 'savedPlaylists'
  | 'hiddenLiveCategories'
  | 'hiddenMovieCategories'
  | 'hiddenSeriesCategories'
  | 'recordings'
  | 'downloads'

export const useAppStore = create<AppState>()((set, get, store) => {
  const progressSave = createCoalescedTask(() => {
    try {
      scope.writeJson(SLICE_KEYS.downloads, get().downloads)
    } catch (error) {
      // The next status change writes the list again, or raises the refusal to its caller.
      log.error('Could not save download progress:', error)
    }
  }, PROGRESS_SAVE_MS)
  // Write first, then set: a refused write leaves the state as it was.
  const persistList = <K extends StoredList>(slice: K, value: AppState[K]) => {
    scope.writeJson(SLICE_KEYS[slice], value)
    if (slice === 'downloads') progressSave.cancel()
    set({ [slice]: value } as Pick<AppState, K>)
  }

  return {
    ...createPlayingSlice(set, get, store),
    ...readStoredSlices(scope.ownerId),

    toggleFavorite: (key) => {
      const favorites = get().favorites
      persistList(
        'favorites',
        favorites.includes(key) ? favorites.filter((entry) => entry !== key) : [...favorites, key],
      )
    },
    setFavorites: (keys) => persistList('favorites', keys),

    setDarkMode: (enabled) => {
      scope.writeText(SLICE_KEYS.darkMode, enabled ? 'true' : 'false')
      set({ darkMode: enabled })
    },
    setLayoutDensity: (density) => {
      scope.writeText(SLICE_KEYS.layoutDensity, density)
      set({ layoutDensity: density })
    },
    setTimeFormat: (format) => {
      scope.writeText(SLICE_KEYS.timeFormat, format)
      set({ timeFormat: format })
    },

    setLastPlayedChannel: (channel) => {
      scope.writeOrRemove(SLICE_KEYS.lastPlayedChannel, channel)
      set({ lastPlayedChannel: channel })
    },

    setVodProgress: (id, position, duration) => {
      const next = nextVodProgress(get().vodProgress, id, position, duration, Date.now())
      if (next === null) return
      scope.writeJson(SLICE_KEYS.vodProgress, next)
      set({ vodProgress: next })
    },
    clearWatchProgress: () => {
      scope.remove(SLICE_KEYS.vodProgress)
      set({ vodProgress: {} })
    },

    addSavedPlaylist: (name, source) => {
      const entry: SavedPlaylist = { id: crypto.randomUUID(), name, source, createdAt: Date.now() }
      persistList('savedPlaylists', [entry, ...get().savedPlaylists])
    },
    updateSavedPlaylist: (id, updates) => {
      const { name, source } = updates
      const changes = { ...(name !== undefined && { name }), ...(source !== undefined && { source }) }
      persistList('savedPlaylists', mergeById(get().savedPlaylists, id, changes))
    },
    removeSavedPlaylist: (id) =>
      persistList(
        'savedPlaylists',
        get().savedPlaylists.filter((entry) => entry.id !== id),
      ),
    setSavedPlaylists: (playlists) => persistList('savedPlaylists', playlists),

    setLastLoadedSource: (source) => {
      scope.writeOrRemove(SLICE_KEYS.lastLoadedSource, source)
      set({ lastLoadedSource: source })
    },

    setHiddenLiveCategories: (names) => persistList('hiddenLiveCategories', names),
    setHiddenMovieCategories: (ids) => persistList('hiddenMovieCategories', ids),
    setHiddenSeriesCategories: (ids) => persistList('hiddenSeriesCategories', ids),

    addRecording: (recording) => persistList('recordings', [recording, ...get().recordings]),
    updateRecording: (id, updates) => persistList('recordings', mergeById(get().recordings, id, updates)),
    removeRecording: (id) =>
      persistList(
        'recordings',
        get().recordings.filter((entry) => entry.id !== id),
      ),

    addDownload: (download) => persistList('downloads', [download, ...get().downloads]),
    updateDownload: (id, updates) => {
      const downloads = mergeById(get().downloads, id, updates)
      if (!isProgressOnly(updates)) return persistList('downloads', downloads)
      set({ downloads })
      progressSave.schedule()
    },
    removeDownload: (id) =>
      persistList(
        'downloads',
        get().downloads.filter((entry) => entry.id !== id),
      ),

    reloadForProfile: () => {
      // Progress not saved yet belongs to the profile that is still the owner.
      progressSave.flush()
      set(readStoredSlices(scope.adoptActiveProfile()))
    },
  }
})

followSourceSecrets(useAppStore)
