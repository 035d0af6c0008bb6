import { create } from 'zustand'
import { recordingHost } from '@/api/host/jobs'
import type { Recording } from '@/domain/jobs'
import { removeJobFile } from '@/lib/remove-job-file'
import { useAppStore } from '@/features/app-state'

/** Why the last action on a recording failed, shown on the Recordings screen. */
export const useRecordingsErrorStore = create<{ recordingsErrorMessage: string | null }>(() => ({
  recordingsErrorMessage: null,
}))

export function handleDeleteRecording(recording: Recording): Promise<void> {
  return removeJobFile({
    stopRunning: recording.status === 'recording' ? () => recordingHost.end(recording.id) : null,
    deleteFile: () => recordingHost.remove(recording.filePath),
    consoleText: 'Failed to delete recording file:',
    screenText: 'Failed to delete recording: ',
    setError: (recordingsErrorMessage) => useRecordingsErrorStore.setState({ recordingsErrorMessage }),
    removeRow: () => useAppStore.getState().removeRecording(recording.id),
  })
}
