import { lazyNamed } from '@/lib/lazy-named'

export { useDownload } from './hooks/use-download'
export { useDownloadActions } from './hooks/use-download-actions'
export const DownloadsScreen = lazyNamed(() => import('./components/downloads-screen'), 'DownloadsScreen')
