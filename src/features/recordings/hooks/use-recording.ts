import { useCallback, useEffect } from 'react'
import { followRecordings, startRecording, stopRecording, useActiveRecordingStore } from '../recording-jobs'

/**
 * The Record control's recording: start one, stop it. The active recording outlives the player
 * that started it, so coming back to a player still offers its Stop.
 */
export function useRecording() {
  const activeRecordingId = useActiveRecordingStore((state) => state.activeRecordingId)
  const stop = useCallback(async () => {
    const id = useActiveRecordingStore.getState().activeRecordingId
    if (id) await stopRecording(id)
  }, [])
  return { activeRecordingId, start: startRecording, stop }
}

/** Mounted once by the controller: recording events are followed for the page's whole life. */
export function useRecordingJobs(): void {
  useEffect(() => followRecordings(), [])
}
