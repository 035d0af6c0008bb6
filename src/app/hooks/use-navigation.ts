import { useCallback } from 'react'
import {
  setDialogOpen,
  showScreen,
  useNavigationStore,
  type CatalogueStart,
  type DesktopScreen,
  type DialogName,
} from '@/features/navigation'
import { loadSeries, loadVod } from '@/features/sources'

/** The screen, the dialogs and the ways between screens. */
export function useNavigation() {
  const navigation = useNavigationStore()
  const go = useCallback((screen: DesktopScreen) => () => showScreen(screen), [])
  const dialog = useCallback((name: DialogName) => (open: boolean) => setDialogOpen(name, open), [])
  return { ...navigation, go, dialog }
}

export function openMovies(category: CatalogueStart): void {
  useNavigationStore.setState({ moviesInitialCategory: category, desktopScreen: 'movies' })
  void loadVod()
}

export function openSeries(category: CatalogueStart): void {
  useNavigationStore.setState({ seriesInitialCategory: category, desktopScreen: 'series' })
  void loadSeries()
}

export function openRecentlyAdded(): void {
  showScreen('recently-added')
  void loadVod()
  void loadSeries()
}
