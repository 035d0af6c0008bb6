import type { Channel } from '@/domain/channel'

const EXTINF = '#EXTINF:'
const HEADER = '#EXTM3U'

type PendingEntry = Pick<Channel, 'id' | 'logo' | 'group'> & { name?: string }

const ATTRIBUTE_MEMBERS = [
  ['tvg-id', 'id'],
  ['tvg-logo', 'logo'],
  ['group-title', 'group'],
] as const

function isAsciiSpace(code: number): boolean {
  return code === 32 || (code >= 9 && code <= 13)
}

/** The line between start and end without surrounding white space, sliced once. */
function trimmedLine(content: string, start: number, end: number): string {
  while (start < end && isAsciiSpace(content.charCodeAt(start))) start++
  while (end > start && isAsciiSpace(content.charCodeAt(end - 1))) end--
  const line = content.slice(start, end)
  // Other Unicode spaces and the byte-order mark are rare: trim() knows them all.
  return line !== '' && (content.charCodeAt(start) > 127 || content.charCodeAt(end - 1) > 127) ? line.trim() : line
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
 * Value of the first `name="value"` on the line, for `name` or its alias, whichever comes first;
 * undefined when there is none. Walks the `="` marks with indexOf instead of a regex per name.
 */
function firstQuotedValue(line: string, name: string, alias = name): string | undefined {
  for (let mark = line.indexOf('="'); mark !== -1; mark = line.indexOf('="', mark + 1)) {
    if (nameEndsAt(line, mark, name) || nameEndsAt(line, mark, alias)) {
      const close = line.indexOf('"', mark + 2)
      return close === -1 ? undefined : line.slice(mark + 2, close)
    }
  }
  return undefined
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

function readExtinf(line: string): PendingEntry {
  const pending: PendingEntry = {}
  const comma = nameCommaIndex(line)
  if (comma !== -1) {
    const name = line.slice(comma + 1).trim()
    if (name !== '') pending.name = name
  }
  for (const [attribute, member] of ATTRIBUTE_MEMBERS) {
    const value = firstQuotedValue(line, attribute)
    if (value) pending[member] = value.trim()
  }
  return pending
}

// Big playlists repeat a few hundred group names over and over: keep one copy of each.
function internedGroup(groups: Map<string, string>, group: string): string {
  const known = groups.get(group)
  if (known !== undefined) return known
  groups.set(group, group)
  return group
}

function toChannel(name: string, pending: PendingEntry, url: string, groups: Map<string, string>): Channel {
  const channel: Channel = { name, url }
  if (pending.id !== undefined) channel.id = pending.id
  if (pending.logo !== undefined) channel.logo = pending.logo
  if (pending.group !== undefined) channel.group = internedGroup(groups, pending.group)
  return channel
}

/** Live channels of an M3U playlist in playlist order; never fails. */
export function parseM3u(content: string): Channel[] {
  return readM3uPlaylist(content).channels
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

/** A whole playlist's channels (as parseM3u) and what else it told. */
export function readM3uPlaylist(content: string): M3uEnd & { channels: Channel[] } {
  const channels: Channel[] = []
  const reader = m3uReader((channel) => channels.push(channel))
  reader.read(content)
  return { channels, ...reader.end() }
}

export interface M3uReader {
  /** The next stretch of the playlist's text, cut anywhere (a line may go on in the next). */
  read: (text: string) => void
  end: () => M3uEnd
}

/**
 * Reads a playlist as its text arrives and hands each live channel to `take` as soon as its
 * stream line is read, in playlist order: the same channels as parseM3u of the whole text, for
 * any cut of it. Never fails.
 */
export function m3uReader(take: (channel: Channel) => void): M3uReader {
  const groups = new Map<string, string>()
  let pending: PendingEntry = {}
  let header: string | undefined
  let sawEntry = false
  let channels = 0
  const visit = (line: string) => {
    if (line.startsWith(EXTINF)) {
      // Each #EXTINF starts its own entry: one whose stream line was skipped (rtmp, udp)
      // must not lend its group, logo or guide id to the next channel.
      pending = readExtinf(line)
      sawEntry = true
    } else if (line.startsWith('http')) {
      if (pending.name !== undefined) {
        take(toChannel(pending.name, pending, line, groups))
        channels += 1
      }
      pending = {}
    } else if (header === undefined && line.startsWith(HEADER)) header = line
  }
  // The start of a line that goes on in the next stretch.
  let unfinished = ''
  return {
    read(text) {
      const first = text.indexOf('\n')
      if (first === -1) {
        unfinished += text
        return
      }
      const line = unfinished + text.slice(0, first)
      visit(trimmedLine(line, 0, line.length))
      let start = first + 1
      for (let end = text.indexOf('\n', start); end !== -1; end = text.indexOf('\n', start)) {
        visit(trimmedLine(text, start, end))
        start = end + 1
      }
      unfinished = text.slice(start)
    },
    end() {
      visit(trimmedLine(unfinished, 0, unfinished.length))
      unfinished = ''
      const guideUrl = header === undefined ? undefined : headerGuideUrl(header)
      const looksLikeM3u = header !== undefined || sawEntry
      return {
        ...(guideUrl !== undefined && { guideUrl }),
        ...(channels === 0 && { emptyReason: looksLikeM3u ? NO_PLAYABLE_ENTRIES : NOT_AN_M3U_PLAYLIST }),
      }
    },
  }
}

/** The first guide address the playlist header names, if any. */
function headerGuideUrl(header: string): string | undefined {
  const first = firstQuotedValue(header, 'x-tvg-url', 'url-tvg')?.split(',')[0].trim()
  return first ? first : undefined
}
