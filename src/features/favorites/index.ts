import { lazyNamed } from '@/lib/lazy-named'

export const FavoritesScreen = lazyNamed(() => import('./components/favorites-screen'), 'FavoritesScreen')
