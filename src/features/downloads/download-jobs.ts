import { joinPath } from '@/api/host/files'
import { downloadHost } from '@/api/host/jobs'
import type { Download } from '@/domain/jobs'
import { followJobs } from '@/lib/follow-jobs'
import { createJobLedger } from '@/lib/job-ledger'
import { downloadFileName } from '@/lib/media-file-name'
import { useAppStore, type DownloadUpdates } from '@/features/app-state'

const app = () => useAppStore.getState()

const ledger = createJobLedger<Download, DownloadUpdates>({
  rows: () => app().downloads,
  isRunning: (row) => row.status === 'downloading',
  update: (id, updates) => app().updateDownload(id, updates),
  interrupted: { status: 'error', errorMessage: 'Interrupted' },
})

export async function startDownload(title: string, poster: string | undefined, url: string): Promise<string> {
  const outputPath = await joinPath(await downloadHost.directory(), downloadFileName(title, url, new Date()))
  const id = await downloadHost.start({ url, outputPath })
  ledger.started(id)
  try {
    app().addDownload({
      id,
      title,
      poster,
      sourceUrl: url,
      filePath: outputPath,
      startedAt: Date.now(),
      bytesWritten: 0,
      status: 'downloading',
    })
  } catch (error) {
    // Without its row nobody could cancel the job.
    await downloadHost.end(id).catch(() => {})
    throw error
  }
  return id
}

export async function cancelDownload(id: string): Promise<void> {
  await downloadHost.end(id)
}

/** Follows every download's progress and end for the page's whole life, whatever screen shows. */
export function followDownloads(): () => void {
  return followJobs(
    ledger,
    (onChange) =>
      useAppStore.subscribe((state, previous) => {
        if (state.downloads !== previous.downloads) onChange()
      }),
    [
      downloadHost.onProgress(({ downloadId, bytesWritten, totalBytes }) =>
        ledger.progress(downloadId, () => ({ bytesWritten, totalBytes })),
      ),
      downloadHost.onFinished(({ downloadId, status, error }) =>
        ledger.finished(downloadId, () => ({ status, errorMessage: error })),
      ),
    ],
  )
}
