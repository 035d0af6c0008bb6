import { create } from 'zustand'
import type { Channel, SavedPlaylist, StreamSource } from '@/domain/channel'
import type { Download, Recording } from '@/domain/jobs'
import { removeKey, writeJson, writeText } from '@/lib/storage'
import { profileScopedKey } from '@/lib/storage-keys'
import { useProfileStore } from '@/features/profiles'
import { readStoredSlices, SLICE_KEYS, type LayoutDensity, type StoredSlices, type TimeFormat } from './stored-slices'
import { nextVodProgress } from '@/domain/vod-progress'
import type { LastPlayedChannel } from '@/domain/last-played-channel'

export type SavedPlaylistUpdates = Partial<Pick<SavedPlaylist, 'name' | 'source'>>
export type RecordingUpdates = Partial<Omit<Recording, 'id'>>
export type DownloadUpdates = Partial<Omit<Download, 'id'>>

export interface AppState extends StoredSlices {
  channels: Channel[]
  activeChannelName: string
  activeChannelUrl: string
  activeChannelId: string

  setChannels: (channels: Channel[]) => void
  selectChannel: (url: string, name: string, id?: string) => void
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

// The profile whose values the store holds; writes go to its keys and no other.
let ownerProfileId = useProfileStore.getState().activeProfileId

const sliceKey = (suffix: string) => profileScopedKey(ownerProfileId, suffix)

function storeJson(suffix: string, value: unknown) {
  writeJson(sliceKey(suffix), value)
}

function storeOrRemove(suffix: string, value: unknown) {
  if (value === null) removeKey(sliceKey(suffix))
  else writeJson(sliceKey(suffix), value)
}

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

export const useAppStore = create<AppState>()((set, get) => {
  // Write first, then set: a refused write leaves the state as it was.
  const persistList = <K extends StoredList>(slice: K, value: AppState[K]) => {
    storeJson(SLICE_KEYS[slice], value)
    set({ [slice]: value } as Pick<AppState, K>)
  }

  return {
    channels: [],
    activeChannelName: '',
    activeChannelUrl: '',
    activeChannelId: '',
    ...readStoredSlices(ownerProfileId),

    setChannels: (channels) => set({ channels }),
    selectChannel: (url, name, id) =>
      set({ activeChannelUrl: url, activeChannelName: name, activeChannelId: id ?? '' }),

    toggleFavorite: (key) => {
      const favorites = get().favorites
      persistList(
        'favorites',
        favorites.includes(key) ? favorites.filter((entry) => entry !== key) : [...favorites, key],
      )
    },
    setFavorites: (keys) => persistList('favorites', keys),

    setDarkMode: (enabled) => {
      writeText(sliceKey(SLICE_KEYS.darkMode), enabled ? 'true' : 'false')
      set({ darkMode: enabled })
    },
    setLayoutDensity: (density) => {
      writeText(sliceKey(SLICE_KEYS.layoutDensity), density)
      set({ layoutDensity: density })
    },
    setTimeFormat: (format) => {
      writeText(sliceKey(SLICE_KEYS.timeFormat), format)
      set({ timeFormat: format })
    },

    setLastPlayedChannel: (channel) => {
      storeOrRemove(SLICE_KEYS.lastPlayedChannel, channel)
      set({ lastPlayedChannel: channel })
    },

    setVodProgress: (id, position, duration) => {
      const next = nextVodProgress(get().vodProgress, id, position, duration, Date.now())
      if (next === null) return
      storeJson(SLICE_KEYS.vodProgress, next)
      set({ vodProgress: next })
    },
    clearWatchProgress: () => {
      removeKey(sliceKey(SLICE_KEYS.vodProgress))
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
      storeOrRemove(SLICE_KEYS.lastLoadedSource, source)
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
    updateDownload: (id, updates) => persistList('downloads', mergeById(get().downloads, id, updates)),
    removeDownload: (id) =>
      persistList(
        'downloads',
        get().downloads.filter((entry) => entry.id !== id),
      ),

    reloadForProfile: () => {
      ownerProfileId = useProfileStore.getState().activeProfileId
      set(readStoredSlices(ownerProfileId))
    },
  }
})

// Reload inside the switch itself, so no action can ever mix two profiles' data.
useProfileStore.subscribe((state, previous) => {
  if (state.activeProfileId !== previous.activeProfileId) useAppStore.getState().reloadForProfile()
})
