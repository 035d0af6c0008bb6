import type { Channel } from '@/domain/channel'
// Relative: the benchmarks load this reader in Node without the page's aliases.
import { SPAN_AT } from '../catalogue/channel-fields'

const EXTINF = '#EXTINF:'
const HEADER = '#EXTM3U'

/**
 * Where an entry's values lie in the text it was read from: a start and an end for each of
 * name, url, id, logo and group, where a channel piece keeps them (see SPAN_AT), so that the
 * catalogue hands them on as they are; a start of -1 for one it lacks. Each value is already
 * trimmed.
 */
export type EntrySpans = Int32Array
export const NAME_SPAN = SPAN_AT.name
export const URL_SPAN = SPAN_AT.url
const ID_SPAN = SPAN_AT.id
const LOGO_SPAN = SPAN_AT.logo
export const GROUP_SPAN = SPAN_AT.group
// Up to the last span read; the fields between that the reader never finds stay -1.
const ENTRY_SPANS = Math.max(NAME_SPAN, URL_SPAN, ID_SPAN, LOGO_SPAN, GROUP_SPAN) + 2

const ATTRIBUTE_SPANS = [
  ['tvg-id', ID_SPAN],
  ['tvg-logo', LOGO_SPAN],
  ['group-title', GROUP_SPAN],
] as const

/** The white space String.prototype.trim() removes. */
function isTrimmed(code: number): boolean {
  if (code <= 32) return code === 32 || (code >= 9 && code <= 13)
  if (code < 0xa0) return false
  return (
    code === 0xa0 ||
    code === 0x1680 ||
    (code >= 0x2000 && code <= 0x200a) ||
    code === 0x2028 ||
    code === 0x2029 ||
    code === 0x202f ||
    code === 0x205f ||
    code === 0x3000 ||
    code === 0xfeff
  )
}

/** Where the stretch of `text` from start to end begins once white space is trimmed off its front. */
function trimmedStart(text: string, start: number, end: number): number {
  while (start < end && isTrimmed(text.charCodeAt(start))) start++
  return start
}

/** Where that stretch ends once white space is trimmed off its back (`start` already trimmed). */
function trimmedEnd(text: string, start: number, end: number): number {
  while (end > start && isTrimmed(text.charCodeAt(end - 1))) end--
  return end
}

/** Writes into `spans` at `at` the stretch of `text` from start to end without surrounding white space. */
function putTrimmed(spans: EntrySpans, at: number, text: string, start: number, end: number, offset: number): void {
  const from = trimmedStart(text, start, end)
  spans[at] = offset + from
  spans[at + 1] = offset + trimmedEnd(text, from, end)
}

function lowerAscii(code: number): number {
  return code >= 65 && code <= 90 ? code + 32 : code
}

/** Whether `name` (lower case) ends right before `end` in `line`, ignoring ASCII case. */
function nameEndsAt(line: string, end: number, name: string): boolean {
  const start = end - name.length
  if (start < 0) return false
  for (let i = 0; i < name.length; i++) {
    if (lowerAscii(line.charCodeAt(start + i)) !== name.charCodeAt(i)) return false
  }
  return true
}

/**
 * Where the value of the first `name="value"` on the line starts (its closing quote ends it), for
 * `name` or its alias, whichever comes first; -1 when there is none or it is not closed. Walks the
 * `="` marks with indexOf instead of a regex per name.
 */
function firstQuotedValueAt(line: string, name: string, alias = name): number {
  for (let mark = line.indexOf('="'); mark !== -1; mark = line.indexOf('="', mark + 1)) {
    if (nameEndsAt(line, mark, name) || nameEndsAt(line, mark, alias)) {
      return line.indexOf('"', mark + 2) === -1 ? -1 : mark + 2
    }
  }
  return -1
}

function firstQuotedValue(line: string, name: string, alias = name): string | undefined {
  const start = firstQuotedValueAt(line, name, alias)
  return start === -1 ? undefined : line.slice(start, line.indexOf('"', start))
}

/**
 * Index of the comma that starts the name: the first one outside quoted attribute values.
 * Only a quote right after "=" opens a value, so a stray quote cannot shift the name.
 * Every search starts past the one before, so a line of any length is read once.
 */
function nameCommaIndex(line: string): number {
  let from = EXTINF.length
  let comma = line.indexOf(',', from)
  for (;;) {
    const mark = line.indexOf('="', from)
    if (comma === -1 || mark === -1 || comma < mark) return comma
    const close = line.indexOf('"', mark + 2)
    // An unclosed value leaves the first comma as the best guess.
    if (close === -1) return line.indexOf(',', EXTINF.length)
    from = close + 1
    // A comma inside the value was no name comma: look again past the value.
    if (comma < from) comma = line.indexOf(',', from)
  }
}

/** The spans of an #EXTINF line's name and attributes, found at `offset` of the text read. */
function readExtinf(line: string, offset: number, spans: EntrySpans): void {
  spans.fill(-1)
  const comma = nameCommaIndex(line)
  if (comma !== -1) {
    putTrimmed(spans, NAME_SPAN, line, comma + 1, line.length, offset)
    if (spans[NAME_SPAN] === spans[NAME_SPAN + 1]) spans[NAME_SPAN] = -1
  }
  for (const [attribute, at] of ATTRIBUTE_SPANS) {
    const start = firstQuotedValueAt(line, attribute)
    const end = start === -1 ? -1 : line.indexOf('"', start)
    // An empty value counts as none; one of white space only as an empty one.
    if (end > start) putTrimmed(spans, at, line, start, end, offset)
  }
}

const NOT_AN_M3U_PLAYLIST = 'not an M3U playlist'
const NO_PLAYABLE_ENTRIES = 'no playable entries'

/** What the whole text of a playlist told besides its channels. */
export interface M3uEnd {
  /** The first guide address named in the playlist header. */
  guideUrl?: string
  /**
   * Why it gave no channel, for the user (only when it gave none): it has neither the header
   * nor any entry (an error page, a text in the wrong encoding), or its entries have no name or
   * no http(s) stream line.
   */
  emptyReason?: string
}

export interface M3uReader {
  /** The next stretch of the playlist's text, cut anywhere (a line may go on in the next). */
  read: (text: string) => void
  end: () => M3uEnd
}

/**
 * Reads a playlist as its text arrives and hands each live channel to `take` as soon as its
 * stream line is read, in playlist order, as the spans of its values in `source`, and as `placed`:
 * the same spans in the whole text read (every stretch read, one after the other). Every value of
 * a channel lies in the one source handed with it; an entry cut between two stretches comes in a
 * text of its own. Never fails; `spans` and `placed` are reused for the next channel.
 */
export function m3uEntryReader(take: (source: string, spans: EntrySpans, placed: EntrySpans) => void): M3uReader {
  const pending: EntrySpans = new Int32Array(ENTRY_SPANS).fill(-1)
  const placed: EntrySpans = new Int32Array(ENTRY_SPANS)
  // The text that the #EXTINF line of the entry being read was read from, where that text starts
  // in the whole text, and where the line lies in it.
  let pendingSource = ''
  let pendingOffset = -1
  let pendingStart = 0
  let pendingEnd = 0
  // How much of the whole text the stretches before the one being read hold.
  let consumed = 0
  let header: string | undefined
  let sawEntry = false
  let channels = 0
  /** The pending entry and its stream line in a text of their own, its spans moved there. */
  const takeJoined = (source: string, start: number, end: number) => {
    const head = pendingSource.slice(pendingStart, pendingEnd)
    for (let at = 0; at < ENTRY_SPANS; at += 2)
      if (pending[at] !== -1) {
        pending[at] -= pendingStart
        pending[at + 1] -= pendingStart
      }
    pending[URL_SPAN] = head.length + 1
    pending[URL_SPAN + 1] = head.length + 1 + end - start
    take(`${head}\n${source.slice(start, end)}`, pending, placed)
  }
  /** A line of `source`, which starts at `offset` of the whole text. */
  const visit = (source: string, offset: number, lineStart: number, lineEnd: number) => {
    const start = trimmedStart(source, lineStart, lineEnd)
    const end = trimmedEnd(source, start, lineEnd)
    if (source.startsWith(EXTINF, start)) {
      // Each #EXTINF starts its own entry: one whose stream line was skipped (rtmp, udp)
      // must not lend its group, logo or guide id to the next channel.
      readExtinf(source.slice(start, end), start, pending)
      pendingSource = source
      pendingOffset = offset
      pendingStart = start
      pendingEnd = end
      sawEntry = true
    } else if (source.startsWith('http', start)) {
      if (pending[NAME_SPAN] !== -1) {
        for (let at = 0; at < ENTRY_SPANS; at += 2) {
          placed[at] = pending[at] === -1 ? -1 : pending[at] + pendingOffset
          placed[at + 1] = pending[at] === -1 ? -1 : pending[at + 1] + pendingOffset
        }
        placed[URL_SPAN] = offset + start
        placed[URL_SPAN + 1] = offset + end
        // Two sources that start at the same place of the whole text hold it alike.
        if (pendingOffset === offset) {
          pending[URL_SPAN] = start
          pending[URL_SPAN + 1] = end
          take(source, pending, placed)
        } else takeJoined(source, start, end)
        channels += 1
      }
      pending.fill(-1)
      pendingSource = ''
      pendingOffset = -1
    } else if (header === undefined && source.startsWith(HEADER, start)) header = source.slice(start, end)
  }
  // The start of a line that goes on in the next stretch.
  let unfinished = ''
  return {
    read(text) {
      const first = text.indexOf('\n')
      if (first === -1) {
        unfinished += text
        consumed += text.length
        return
      }
      const line = unfinished + text.slice(0, first)
      visit(line, consumed - unfinished.length, 0, line.length)
      let start = first + 1
      for (let end = text.indexOf('\n', start); end !== -1; end = text.indexOf('\n', start)) {
        visit(text, consumed, start, end)
        start = end + 1
      }
      unfinished = text.slice(start)
      consumed += text.length
    },
    end() {
      visit(unfinished, consumed - unfinished.length, 0, unfinished.length)
      unfinished = ''
      const guideUrl = header === undefined ? undefined : extractTvgUrl(header)
      const looksLikeM3u = header !== undefined || sawEntry
      return {
        ...(guideUrl !== undefined && { guideUrl }),
        ...(channels === 0 && { emptyReason: looksLikeM3u ? NO_PLAYABLE_ENTRIES : NOT_AN_M3U_PLAYLIST }),
      }
    },
  }
}

// Big playlists repeat a few hundred group names over and over: keep one copy of each.
function internedGroup(groups: Map<string, string>, group: string): string {
  const known = groups.get(group)
  if (known !== undefined) return known
  groups.set(group, group)
  return group
}

/** The value whose span is at `at` of an entry read from `source`; undefined where it has none. */
export const spanText = (source: string, spans: EntrySpans, at: number) =>
  spans[at] === -1 ? undefined : source.slice(spans[at], spans[at + 1])

/** As m3uEntryReader, each channel handed to `take` as a Channel. */
export function m3uReader(take: (channel: Channel) => void): M3uReader {
  const groups = new Map<string, string>()
  return m3uEntryReader((source, spans) => {
    const channel: Channel = { name: spanText(source, spans, NAME_SPAN)!, url: spanText(source, spans, URL_SPAN)! }
    const id = spanText(source, spans, ID_SPAN)
    if (id !== undefined) channel.id = id
    const logo = spanText(source, spans, LOGO_SPAN)
    if (logo !== undefined) channel.logo = logo
    const group = spanText(source, spans, GROUP_SPAN)
    if (group !== undefined) channel.group = internedGroup(groups, group)
    take(channel)
  })
}

/** Live channels of an M3U playlist in playlist order; never fails. */
export function parseM3u(content: string): Channel[] {
  return readM3uPlaylist(content).channels
}

/** A whole playlist's channels (as parseM3u) and what else it told. */
export function readM3uPlaylist(content: string): M3uEnd & { channels: Channel[] } {
  const channels: Channel[] = []
  const reader = m3uReader((channel) => channels.push(channel))
  reader.read(content)
  return { channels, ...reader.end() }
}

/**
 * The guide address a playlist names: on its first line that begins with #EXTM3U once trimmed,
 * the first of `x-tvg-url` or `url-tvg`, its value's first comma-separated address, trimmed.
 */
export function extractTvgUrl(content: string): string | undefined {
  for (let start = 0; start <= content.length;) {
    const newline = content.indexOf('\n', start)
    const end = newline === -1 ? content.length : newline
    const from = trimmedStart(content, start, end)
    if (content.startsWith(HEADER, from)) {
      const header = content.slice(from, trimmedEnd(content, from, end))
      const first = firstQuotedValue(header, 'x-tvg-url', 'url-tvg')?.split(',')[0].trim()
      return first ? first : undefined
    }
    if (newline === -1) break
    start = newline + 1
  }
  return undefined
}
