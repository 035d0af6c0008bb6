import { lazyNamed } from '@/lib/lazy-named'

export { buildTimeshiftUrl, catchupMinutes, extractStreamId } from './timeshift'
export const CatchUpScreen = lazyNamed(() => import('./components/catch-up-screen'), 'CatchUpScreen')
