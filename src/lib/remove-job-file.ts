import { getErrorMessage } from './errors'
import { ignoreFailure } from './ignore-failure'
import { log } from './log'

// The host's text for a file that no longer exists.
const FILE_GONE = '(os error 2)'

interface JobFileRemoval {
  /** Ends a job that still writes the file, before the file goes. */
  stopRunning: (() => Promise<unknown>) | null
  deleteFile: () => Promise<unknown>
  consoleText: string
  screenText: string
  /** Shows why the removal failed on the job's screen, or clears it with null. */
  setError: (text: string | null) => void
  removeRow: () => void
}

/** Deletes a recording's or download's file and then its row; a file already gone is no failure. */
export async function removeJobFile(removal: JobFileRemoval): Promise<void> {
  removal.setError(null)
  await ignoreFailure(removal.stopRunning?.(), 'cleanup')
  try {
    await removal.deleteFile()
  } catch (error) {
    log.error(removal.consoleText, error)
    const reason = getErrorMessage(error)
    if (!reason.includes(FILE_GONE)) {
      removal.setError(`${removal.screenText}${reason}`)
      return
    }
  }
  removal.removeRow()
}
