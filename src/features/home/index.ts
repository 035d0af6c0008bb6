import { lazyNamed } from '@/lib/lazy-named'

export const HomeScreen = lazyNamed(() => import('./components/home-screen'), 'HomeScreen')
