// Names of the files recordings and downloads are written to: readable, safe on every file
// system, and unique to the millisecond.

// Control characters too: NUL ends a name for the system, and a line break has no place in one.
// eslint-disable-next-line no-control-regex -- the control characters are what is matched
const UNSAFE_NAME_CHARACTERS = /[\\/:*?"<>|\u0000-\u001f\u007f]/g
// Direction marks and overrides: "Movie \u202Egnp.exe" would show as "Movie exe.png".
const BIDI_CONTROLS = /[\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/g
const MAX_NAME_LENGTH = 80
// Linux and most file systems take at most 255 bytes of UTF-8 in one name.
const MAX_FILE_NAME_BYTES = 255
// A dot and 2 to 4 letters or digits that end the address or come just before its query.
const URL_EXTENSION = /\.[A-Za-z0-9]{2,4}(?=\?|$)/
const DEFAULT_DOWNLOAD_EXTENSION = '.mp4'

// Half of a surrogate pair alone (a title cut in its middle): no file system name can hold it.
const LONE_SURROGATE_OR_PAIR = /[\ud800-\udbff][\udc00-\udfff]|[\ud800-\udfff]/g

const encoder = new TextEncoder()
const graphemes = new Intl.Segmenter(undefined, { granularity: 'grapheme' })

const utf8Length = (text: string) => encoder.encode(text).length

/** The name's first whole characters that fit both 80 UTF-16 units and `maxBytes` of UTF-8. */
function cutName(name: string, maxBytes: number): string {
  let cut = ''
  let bytes = 0
  for (const { segment } of graphemes.segment(name)) {
    bytes += utf8Length(segment)
    if (cut.length + segment.length > MAX_NAME_LENGTH || bytes > maxBytes) break
    cut += segment
  }
  return cut
}

/** The text with each lone half of a surrogate pair as U+FFFD, as the host writes it. */
function wellFormed(text: string): string {
  return text.replace(LONE_SURROGATE_OR_PAIR, (found) => (found.length === 2 ? found : '\ufffd'))
}

export function safeMediaName(name: string, maxBytes = MAX_FILE_NAME_BYTES): string {
  return cutName(wellFormed(name).replace(BIDI_CONTROLS, '').replace(UNSAFE_NAME_CHARACTERS, '_'), maxBytes)
}

export function mediaTimeStamp(at: Date): string {
  return at.toISOString().replace(/[:.]/g, '-')
}

/** "<safe name> — <UTC stamp><extension>", at most 255 bytes: the name is cut to leave the rest room. */
export function mediaFileName(name: string, extension: string, at: Date): string {
  const ending = ` — ${mediaTimeStamp(at)}${extension}`
  return `${safeMediaName(name, MAX_FILE_NAME_BYTES - utf8Length(ending))}${ending}`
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
