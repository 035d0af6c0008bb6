import { lazyNamed } from '@/lib/lazy-named'

export const CatchUpScreen = lazyNamed(() => import('./components/catch-up-screen'), 'CatchUpScreen')
