import { lazyNamed } from '@/lib/lazy-named'

export const LiveTvScreen = lazyNamed(() => import('./components/live-tv-screen'), 'LiveTvScreen')
