import { lazyNamed } from '@/lib/lazy-named'

export { HomeTile } from './components/home-tile'
export const HomeScreen = lazyNamed(() => import('./components/home-screen'), 'HomeScreen')
