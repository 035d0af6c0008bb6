import { lazyNamed } from '@/lib/lazy-named'
import { preloadVideoPlayer } from '@/features/player'

const loadScreen = () => import('./components/live-tv-screen')

export const LiveTvScreen = lazyNamed(loadScreen, 'LiveTvScreen')

/** Fetches the screen's code, its player's included, ahead of its first showing. */
export function preloadLiveTv(): void {
  void loadScreen()
  preloadVideoPlayer()
}
