import { create } from 'zustand'

export type DesktopScreen =
  | 'home'
  | 'live-tv'
  | 'favorites'
  | 'favorites-live'
  | 'catch-up'
  | 'recently-added'
  | 'downloads'
  | 'multiview'
  | 'recordings'
  | 'add-playlist'
  | 'movies'
  | 'movie-detail'
  | 'series'
  | 'series-detail'
  | 'player'
  | 'settings'

export type CatalogueStart = 'all' | 'favorite'

export type DialogName = 'guideOpen' | 'parentalSettingsOpen' | 'pinModalOpen' | 'profileSwitcherOpen'

export interface NavigationState {
  desktopScreen: DesktopScreen
  guideOpen: boolean
  parentalSettingsOpen: boolean
  pinModalOpen: boolean
  profileSwitcherOpen: boolean
  moviesInitialCategory: CatalogueStart
  seriesInitialCategory: CatalogueStart
}

export const INITIAL_NAVIGATION: NavigationState = {
  desktopScreen: 'home',
  guideOpen: false,
  parentalSettingsOpen: false,
  pinModalOpen: false,
  profileSwitcherOpen: false,
  moviesInitialCategory: 'all',
  seriesInitialCategory: 'all',
}

export const useNavigationStore = create<NavigationState>()(() => INITIAL_NAVIGATION)

export function showScreen(screen: DesktopScreen): void {
  useNavigationStore.setState({ desktopScreen: screen })
}

export function setDialogOpen(dialog: DialogName, open: boolean): void {
  useNavigationStore.setState({ [dialog]: open } as Pick<NavigationState, DialogName>)
}
