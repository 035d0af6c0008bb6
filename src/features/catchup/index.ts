import { lazyNamed } from '@/lib/lazy-named'

export { buildTimeshiftUrl, catchupMinutes, extractStreamId, isWithinArchiveWindow } from './timeshift'
export const CatchUpScreen = lazyNamed(() => import('./components/catch-up-screen'), 'CatchUpScreen')
