export { useAppStore, type AppState, type DownloadUpdates, type RecordingUpdates } from './store'
export type { LayoutDensity, TimeFormat } from './stored-slices'
