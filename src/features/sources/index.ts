import { lazyNamed } from '@/lib/lazy-named'

export * from './hooks'
export { usePlaylistStore, type PlaylistSessionState } from './store'
export { clearCachedChannels, readCachedChannels, saveCachedChannels } from './channel-cache'
const loadScreen = () => import('./components/add-playlist-screen')

export const AddPlaylistScreen = lazyNamed(loadScreen, 'AddPlaylistScreen')

/** Fetches the screen's code ahead of its first showing. */
export const preloadAddPlaylist = (): void => void loadScreen()
