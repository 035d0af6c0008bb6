import { lazyNamed } from '@/lib/lazy-named'

export { playNextChannel, playPreviousChannel } from './channel-stepping'
export { useFullscreen } from './hooks/use-fullscreen'
export { useHlsPlayer } from './hooks/use-hls-player'
export { holdNextStreamForPaint } from './engine/stream-hold'
export type { VideoPlayerProps } from './components/video-player'
export const PlayerScreen = lazyNamed(() => import('./components/player-screen'), 'PlayerScreen')
export const VideoPlayer = lazyNamed(() => import('./components/video-player'), 'VideoPlayer')
