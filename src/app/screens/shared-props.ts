import type { Channel } from '@/domain/channel'
import { useAppStore } from '@/features/app-state'
import { setDialogOpen, showScreen, type DesktopScreen, type DialogName } from '@/features/navigation'
import { guardedSelectChannel } from '@/features/playback'
import { handleToggleDarkMode, handleToggleLayoutDensity, type AppController } from '../hooks/use-controller'

export const store = () => useAppStore.getState()

/** The action of a control that shows `screen`. */
export const opens = (screen: DesktopScreen) => () => showScreen(screen)

export const home = opens('home')

/** The action of a control that opens one of the page's dialogs. */
export const opensDialog = (name: DialogName) => () => setDialogOpen(name, true)

export const setHiddenLiveCategories = (names: string[]) => store().setHiddenLiveCategories(names)

/** The theme switches of the screens that offer them. */
export function themeProps(controller: AppController) {
  return {
    darkMode: controller.darkMode,
    onToggleDarkMode: handleToggleDarkMode,
    layoutDensity: controller.layoutDensity,
    onToggleLayoutDensity: handleToggleLayoutDensity,
  }
}

/** A channel picked outside Live TV plays there. */
export function watchOnLiveTv(channel: Channel): void {
  guardedSelectChannel(channel)
  showScreen('live-tv')
}
