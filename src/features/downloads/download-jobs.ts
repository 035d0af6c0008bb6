import { joinPath } from '@/api/host/files'
import { downloadHost } from '@/api/host/jobs'
import type { Download } from '@/domain/jobs'
import { createCoalescedTask } from '@/lib/coalesced-task'
import { followJobs } from '@/lib/follow-jobs'
import { createJobLedger } from '@/lib/job-ledger'
import { downloadFileName } from '@/lib/media-file-name'
import { useAppStore, type DownloadUpdates } from '@/features/app-state'
import { ignoreFailure } from '@/lib/ignore-failure'

const app = () => useAppStore.getState()

// Each download reports its progress several times a second, so ten of them would redraw the
// Downloads screen at almost every frame. The latest progress of each is applied in one batch
// once a second instead, as download lists commonly refresh: in the real window every redraw of
// the screen is a frame drawn in software, and four a second cost the page a quarter of a core.
// An end applies what is waiting first.
const PROGRESS_APPLY_MS = 1000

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
    await ignoreFailure(downloadHost.end(id), 'cleanup')
    throw error
  }
  return id
}

export async function cancelDownload(id: string): Promise<void> {
  await downloadHost.end(id)
}

/** Follows every download's progress and end for the page's whole life, whatever screen shows. */
export function followDownloads(): () => void {
  const heard = new Map<string, DownloadUpdates>()
  const applyHeard = createCoalescedTask(() => {
    const batch = [...heard]
    heard.clear()
    for (const [id, progress] of batch) ledger.progress(id, () => progress)
  }, PROGRESS_APPLY_MS)
  const stop = followJobs(
    ledger,
    (onChange) =>
      useAppStore.subscribe((state, previous) => {
        if (state.downloads !== previous.downloads) onChange()
      }),
    [
      downloadHost.onProgress(({ downloadId, bytesWritten, totalBytes }) => {
        heard.set(downloadId, { bytesWritten, totalBytes })
        applyHeard.schedule()
      }),
      downloadHost.onFinished(({ downloadId, status, error }) => {
        applyHeard.flush()
        ledger.finished(downloadId, () => ({ status, errorMessage: error }))
      }),
    ],
    downloadHost.running,
  )
  return () => {
    stop()
    applyHeard.cancel()
  }
}
