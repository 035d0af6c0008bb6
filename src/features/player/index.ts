import { lazyNamed } from '@/lib/lazy-named'

export { playNextChannel, playPreviousChannel } from './channel-stepping'
export { useFullscreen } from './hooks/use-fullscreen'
export const PlayerScreen = lazyNamed(() => import('./components/player-screen'), 'PlayerScreen')
