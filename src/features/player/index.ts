import { lazyNamed } from '@/lib/lazy-named'
import { preloadHlsRuntime } from './engine/hls-route'

export { playNextChannel, playPreviousChannel } from './channel-stepping'
export { useFullscreen } from './hooks/use-fullscreen'
export { useHlsPlayer } from './hooks/use-hls-player'
export { holdNextStreamForPaint } from './engine/stream-hold'
export type { VideoPlayerProps } from './components/video-player'
export const PlayerScreen = lazyNamed(() => import('./components/player-screen'), 'PlayerScreen')
const loadVideoPlayer = () => import('./components/video-player')
export const VideoPlayer = lazyNamed(loadVideoPlayer, 'VideoPlayer')
/** Fetches the player's code, hls.js included, ahead of its first showing. */
export const preloadVideoPlayer = (): void => {
  void loadVideoPlayer()
  preloadHlsRuntime()
}
