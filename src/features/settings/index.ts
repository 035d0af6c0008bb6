import { lazyNamed } from '@/lib/lazy-named'

export const SettingsScreen = lazyNamed(() => import('./components/settings-screen'), 'SettingsScreen')
