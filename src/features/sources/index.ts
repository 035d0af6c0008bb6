export * from './hooks'
export { usePlaylistStore, type PlaylistSessionState } from './store'
