import { lazyNamed } from '@/lib/lazy-named'

export const RecordingsScreen = lazyNamed(() => import('./components/recordings-screen'), 'RecordingsScreen')
