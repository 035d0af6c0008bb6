import type { DesktopScreen } from './screen'

// The screen shown, kept for the window's session: a page loaded anew after its process ended
// or stopped answering comes back on it, while a new start opens on Home. A screen that needs
// what was picked or loaded on another (a title's details, the player, the catalogues) is not
// kept: the page comes back on the screen before it.
const SCREEN_KEY = 'kelvo:screen'

const STANDALONE: ReadonlySet<DesktopScreen> = new Set<DesktopScreen>([
  'home',
  'live-tv',
  'favorites',
  'favorites-live',
  'catch-up',
  'downloads',
  'multiview',
  'recordings',
  'add-playlist',
  'settings',
])

const isStandalone = (screen: string | null): screen is DesktopScreen =>
  screen !== null && STANDALONE.has(screen as DesktopScreen)

export function sessionScreen(): DesktopScreen | null {
  try {
    const screen = sessionStorage.getItem(SCREEN_KEY)
    return isStandalone(screen) ? screen : null
  } catch {
    return null
  }
}

export function keepSessionScreen(screen: DesktopScreen): void {
  if (!isStandalone(screen)) return
  try {
    sessionStorage.setItem(SCREEN_KEY, screen)
  } catch {
    // Without session storage the page comes back on Home.
  }
}
