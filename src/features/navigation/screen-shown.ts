import { nextPaint } from '@/lib/next-task'
import type { DesktopScreen } from './screen'
import { useNavigationStore } from './store'

// The screen the screen view last committed; undefined while none is mounted.
let committed: DesktopScreen | undefined
let waiting: (() => void)[] = []

const arrived = () => committed === undefined || committed === useNavigationStore.getState().desktopScreen

/** The screen view committed `screen` (undefined: it unmounted). */
export function screenCommitted(screen: DesktopScreen | undefined): void {
  committed = screen
  if (!arrived()) return
  const ready = waiting
  waiting = []
  for (const resolve of ready) resolve()
}

/**
 * Resolves in the task after the frame that first shows the screen navigated to. Work that
 * redraws the page or holds its thread for a while waits for it: before the new screen commits,
 * it would restart that screen's render and hold back its first frame.
 */
export async function afterScreenShown(): Promise<void> {
  if (!arrived()) await new Promise<void>((resolve) => waiting.push(resolve))
  await nextPaint()
}
