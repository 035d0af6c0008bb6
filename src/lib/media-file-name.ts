// Names of the files recordings and downloads are written to: readable, safe on every file
// system, and unique to the millisecond.

const UNSAFE_NAME_CHARACTERS = /[\\/:*?"<>|]/g
const MAX_NAME_LENGTH = 80
// A dot and 2 to 4 letters or digits that end the address or come just before its query.
const URL_EXTENSION = /\.[A-Za-z0-9]{2,4}(?=\?|$)/
const DEFAULT_DOWNLOAD_EXTENSION = '.mp4'

export function safeMediaName(name: string): string {
  return name.replace(UNSAFE_NAME_CHARACTERS, '_').slice(0, MAX_NAME_LENGTH)
}

export function mediaTimeStamp(at: Date): string {
  return at.toISOString().replace(/[:.]/g, '-')
}

/** "<safe name> — <UTC stamp><extension>". */
export function mediaFileName(name: string, extension: string, at: Date): string {
  return `${safeMediaName(name)} — ${mediaTimeStamp(at)}${extension}`
}

export function recordingFileName(channelName: string, at: Date): string {
  return mediaFileName(channelName, '.ts', at)
}

/** The address's own extension, case kept, or ".mp4" when it shows none. */
export function downloadExtension(url: string): string {
  return URL_EXTENSION.exec(url)?.[0] ?? DEFAULT_DOWNLOAD_EXTENSION
}

export function downloadFileName(title: string, url: string, at: Date): string {
  return mediaFileName(title, downloadExtension(url), at)
}
