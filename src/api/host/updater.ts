// The shell's updater and process services the update flow needs; loaded on first use.
import type { DownloadEvent, Update } from '@shell/updater'

export type { DownloadEvent, Update }

/** The newer release the feed offers, or null. */
export async function checkForUpdate(): Promise<Update | null> {
  const { check } = await import('@shell/updater')
  return check()
}

export async function relaunchApp(): Promise<void> {
  const { relaunch } = await import('@shell/process')
  return relaunch()
}
