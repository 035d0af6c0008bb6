import { lazyNamed } from '@/lib/lazy-named'

export const MultiviewScreen = lazyNamed(() => import('./components/multiview-screen'), 'MultiviewScreen')
