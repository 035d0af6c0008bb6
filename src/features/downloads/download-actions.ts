import { create } from 'zustand'
import { downloadHost } from '@/api/host/jobs'
import type { Download } from '@/domain/jobs'
import type { Episode, VodItem } from '@/domain/vod'
import { getErrorMessage } from '@/lib/errors'
import { removeJobFile } from '@/lib/remove-job-file'
import { useAppStore } from '@/features/app-state'
import { showScreen } from '@/features/navigation'
import { ignoreFailure } from '@/lib/ignore-failure'

/** The download hook's two operations, as the controller uses them. */
export interface DownloadJobs {
  start: (title: string, poster: string | undefined, url: string) => Promise<string>
  cancel: (id: string) => Promise<void>
}

/** Why the last action on a download failed, shown on the Downloads screen. */
export const useDownloadsErrorStore = create<{ downloadsErrorMessage: string | null }>(() => ({
  downloadsErrorMessage: null,
}))

const setError = (downloadsErrorMessage: string | null) => useDownloadsErrorStore.setState({ downloadsErrorMessage })

function downloadAndShow(jobs: DownloadJobs, title: string, poster: string | undefined, url: string): void {
  setError(null)
  jobs.start(title, poster, url).catch((error: unknown) => {
    setError(`Failed to start download: ${getErrorMessage(error)}`)
  })
  showScreen('downloads')
}

export function handleDownloadVod(jobs: DownloadJobs, item: VodItem): void {
  downloadAndShow(jobs, item.name, item.poster, item.url)
}

export function handleDownloadEpisode(jobs: DownloadJobs, episode: Episode): void {
  downloadAndShow(jobs, episode.title, episode.poster, episode.url)
}

export function handleCancelDownload(jobs: DownloadJobs, download: Download): void {
  // A row left from an earlier run has no job any more; there is nothing to tell.
  void ignoreFailure(jobs.cancel(download.id), 'cleanup')
}

export function handleDeleteDownload(jobs: DownloadJobs, download: Download): Promise<void> {
  return removeJobFile({
    stopRunning: download.status === 'downloading' ? () => jobs.cancel(download.id) : null,
    deleteFile: () => downloadHost.remove(download.filePath),
    consoleText: 'Failed to delete download file:',
    screenText: 'Failed to delete download: ',
    setError,
    removeRow: () => useAppStore.getState().removeDownload(download.id),
  })
}
