/** The self-updater: check the release feed, then download, verify and install a newer release. */
import { invoke } from '@shell/core'
import { listen } from '@shell/event'

export type DownloadEvent =
  | { event: 'Started'; data: { contentLength: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' }

interface UpdateMetadata {
  rid: number
  currentVersion: string
  version: string
  date?: string
  body?: string
  rawJson: Record<string, unknown>
}

type DownloadNotice = DownloadEvent & { rid: number }

// The host reports every update's download under one event name, tagged with its id.
const DOWNLOAD_EVENT = 'updater-download'

async function withProgress(command: string, rid: number, onEvent?: (event: DownloadEvent) => void): Promise<void> {
  const unlisten = onEvent
    ? await listen<DownloadNotice>(DOWNLOAD_EVENT, ({ payload }) => {
        if (payload.rid !== rid) return
        const { rid: _, ...event } = payload
        onEvent(event as DownloadEvent)
      })
    : undefined
  try {
    await invoke<null>(command, { rid })
  } finally {
    unlisten?.()
  }
}

export class Update {
  readonly currentVersion: string
  readonly version: string
  readonly date?: string
  readonly body?: string
  readonly rawJson: Record<string, unknown>
  readonly #rid: number

  constructor(metadata: UpdateMetadata) {
    this.currentVersion = metadata.currentVersion
    this.version = metadata.version
    this.date = metadata.date
    this.body = metadata.body
    this.rawJson = metadata.rawJson
    this.#rid = metadata.rid
  }

  /** Downloads and verifies the installer, keeping it for install(). */
  download(onEvent?: (event: DownloadEvent) => void): Promise<void> {
    return withProgress('plugin:updater|download', this.#rid, onEvent)
  }

  /** Installs what download() fetched; the program ends or restarts on success. */
  install(): Promise<void> {
    return invoke<null>('plugin:updater|install', { rid: this.#rid }).then(() => undefined)
  }

  /** Downloads, verifies and installs; the program ends or restarts on success. */
  downloadAndInstall(onEvent?: (event: DownloadEvent) => void): Promise<void> {
    return withProgress('plugin:updater|download_and_install', this.#rid, onEvent)
  }
}

/** The newer release the feed offers, or null when there is none. */
export async function check(): Promise<Update | null> {
  const metadata = await invoke<UpdateMetadata | null>('plugin:updater|check')
  return metadata ? new Update(metadata) : null
}
