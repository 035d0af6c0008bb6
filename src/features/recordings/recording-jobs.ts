import { create } from 'zustand'
import { joinPath } from '@/api/host/files'
import { recordingHost } from '@/api/host/jobs'
import { isStalkerStreamUrl } from '@/api/providers/stalker/stalker-urls'
import type { Recording } from '@/domain/jobs'
import { followJobs } from '@/lib/follow-jobs'
import { createJobLedger } from '@/lib/job-ledger'
import { recordingFileName } from '@/lib/media-file-name'
import { useAppStore, type RecordingUpdates } from '@/features/app-state'
import { ignoreFailure } from '@/lib/ignore-failure'

/** The recording the Record control started and that has not reported its end. */
export const useActiveRecordingStore = create<{ activeRecordingId: string | null }>(() => ({
  activeRecordingId: null,
}))

const app = () => useAppStore.getState()

const ledger = createJobLedger<Recording, RecordingUpdates>({
  rows: () => app().recordings,
  isRunning: (row) => row.status === 'recording',
  update: (id, updates) => app().updateRecording(id, updates),
  interrupted: { status: 'error', errorMessage: 'Interrupted' },
})

// A portal channel's address only names it; the recorder needs the stream itself.
async function recordableUrl(streamUrl: string): Promise<string> {
  if (!isStalkerStreamUrl(streamUrl)) return streamUrl
  const { resolveStalkerStreamUrl } = await import('@/api/providers/stalker/stalker-api')
  return resolveStalkerStreamUrl(streamUrl)
}

export async function startRecording(channelName: string, channelLogo: string | undefined, streamUrl: string) {
  const url = await recordableUrl(streamUrl)
  const outputPath = await joinPath(await recordingHost.directory(), recordingFileName(channelName, new Date()))
  const id = await recordingHost.start({ url, outputPath })
  ledger.started(id)
  try {
    app().addRecording({
      id,
      channelName,
      channelLogo,
      filePath: outputPath,
      startedAt: Date.now(),
      status: 'recording',
    })
  } catch (error) {
    // Without its row nobody could stop the job.
    await ignoreFailure(recordingHost.end(id), 'cleanup')
    throw error
  }
  // An end heard before the row existed has been applied with it.
  const stillRunning = app().recordings.some((row) => row.id === id && row.status === 'recording')
  if (stillRunning) useActiveRecordingStore.setState({ activeRecordingId: id })
  return id
}

export function stopRecording(id: string): Promise<null> {
  return recordingHost.end(id)
}

/** Follows every recording's end for the page's whole life, whatever screen shows. */
export function followRecordings(): () => void {
  return followJobs(
    ledger,
    (onChange) =>
      useAppStore.subscribe((state, previous) => {
        if (state.recordings !== previous.recordings) onChange()
      }),
    [
      recordingHost.onFinished(({ recordingId, status, error }) => {
        const arrivedAt = Date.now()
        ledger.finished(recordingId, (row) => ({
          status,
          errorMessage: error,
          durationSeconds: Math.round((arrivedAt - row.startedAt) / 1000),
        }))
        const active = useActiveRecordingStore.getState().activeRecordingId
        if (active === recordingId) useActiveRecordingStore.setState({ activeRecordingId: null })
      }),
    ],
    runningRecordings,
  )
}

/**
 * The recordings the host still runs. After a reload the Record control takes back the latest
 * of them, so its Stop is offered again.
 */
async function runningRecordings(): Promise<readonly string[]> {
  const ids = await recordingHost.running()
  const latest = app()
    .recordings.filter((row) => ids.includes(row.id))
    .reduce<Recording | null>((found, row) => (found && found.startedAt >= row.startedAt ? found : row), null)
  if (latest && !useActiveRecordingStore.getState().activeRecordingId)
    useActiveRecordingStore.setState({ activeRecordingId: latest.id })
  return ids
}
