import { create } from 'zustand'
import type { DesktopScreen } from './screen'
import { keepSessionScreen, sessionScreen } from './session-screen'

export type { DesktopScreen } from './screen'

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

export const useNavigationStore = create<NavigationState>()(() => ({
  ...INITIAL_NAVIGATION,
  desktopScreen: sessionScreen() ?? INITIAL_NAVIGATION.desktopScreen,
}))

useNavigationStore.subscribe((state, previous) => {
  if (state.desktopScreen !== previous.desktopScreen) keepSessionScreen(state.desktopScreen)
})

export function showScreen(screen: DesktopScreen): void {
  useNavigationStore.setState({ desktopScreen: screen })
}

export function setDialogOpen(dialog: DialogName, open: boolean): void {
  useNavigationStore.setState({ [dialog]: open } as Pick<NavigationState, DialogName>)
}
