export { useAppStore, type AppState } from './store'
export type { LayoutDensity, TimeFormat } from './stored-slices'
