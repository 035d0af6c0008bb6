import { useCallback, useEffect, useMemo, useRef, useState } from 'react'
import { checkForUpdate, relaunchApp, type DownloadEvent, type Update } from '@/api/host/updater'

export type UpdateState =
  | { status: 'idle' | 'checking' | 'up-to-date' }
  | { status: 'available'; version: string; body?: string }
  | { status: 'downloading'; version: string; progress: number }
  | { status: 'ready-to-restart'; version: string }
  | { status: 'error'; message: string }

const IDLE: UpdateState = { status: 'idle' }
const CHECK_FAILED = 'Could not check for updates.'
const INSTALL_FAILED = 'Update failed to install.'

// The shell's own failures are plain texts and get the flow's fixed words instead.
const messageOf = (error: unknown, fallback: string) => (error instanceof Error ? error.message : fallback)

function availableState(update: Update): UpdateState {
  return { status: 'available', version: update.version, ...(update.body !== undefined && { body: update.body }) }
}

/** Folds the installer's download events into the states the Settings screen shows. */
function downloadProgress(version: string, setState: (state: UpdateState) => void) {
  let contentLength = 0
  let downloaded = 0
  return (event: DownloadEvent) => {
    switch (event.event) {
      case 'Started':
        contentLength = event.data.contentLength ?? 0
        setState({ status: 'downloading', version, progress: 0 })
        break
      case 'Progress':
        downloaded += event.data.chunkLength
        setState({
          status: 'downloading',
          version,
          progress: contentLength > 0 ? Math.min(1, downloaded / contentLength) : 0,
        })
        break
      case 'Finished':
        setState({ status: 'ready-to-restart', version })
    }
  }
}

/** The self-update flow: a silent check at launch, checks on request, and install with restart. */
export function useAutoUpdate() {
  const [state, setState] = useState<UpdateState>(IDLE)
  const pending = useRef<Update | null>(null)
  const installing = useRef(false)
  const checkedAtLaunch = useRef(false)

  const checkNow = useCallback(async () => {
    setState({ status: 'checking' })
    try {
      const update = await checkForUpdate()
      pending.current = update
      setState(update ? availableState(update) : { status: 'up-to-date' })
    } catch (error) {
      setState({ status: 'error', message: messageOf(error, CHECK_FAILED) })
    }
  }, [])

  const installAndRestart = useCallback(async () => {
    const update = pending.current
    // One install at a time: a second press while one runs does nothing.
    if (!update || installing.current) return
    installing.current = true
    setState({ status: 'downloading', version: update.version, progress: 0 })
    try {
      await update.downloadAndInstall(downloadProgress(update.version, setState))
      await relaunchApp()
    } catch (error) {
      setState({ status: 'error', message: messageOf(error, INSTALL_FAILED) })
    } finally {
      installing.current = false
    }
  }, [])

  useEffect(() => {
    // Once per launch, also when StrictMode runs effects twice.
    if (checkedAtLaunch.current) return
    checkedAtLaunch.current = true
    void checkNow()
  }, [checkNow])

  return useMemo(() => ({ state, checkNow, installAndRestart }), [state, checkNow, installAndRestart])
}
