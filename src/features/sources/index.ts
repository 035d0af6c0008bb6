import { lazyNamed } from '@/lib/lazy-named'

export * from './hooks'
export { usePlaylistStore, type PlaylistSessionState } from './store'
export { clearCachedChannels, readCachedChannels, saveCachedChannels } from './channel-cache'
export const AddPlaylistScreen = lazyNamed(() => import('./components/add-playlist-screen'), 'AddPlaylistScreen')
