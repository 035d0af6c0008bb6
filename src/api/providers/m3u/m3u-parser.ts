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

/** Calls visit with each line trimmed; stops early when visit returns true. */
function forEachTrimmedLine(content: string, visit: (line: string) => boolean | void): void {
  let start = 0
  while (start <= content.length) {
    let end = content.indexOf('\n', start)
    if (end === -1) end = content.length
    if (visit(trimmedLine(content, start, end)) === true) return
    start = end + 1
  }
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
  const channels: Channel[] = []
  forEachM3uChannel(content, (channel) => channels.push(channel))
  return channels
}

/** Hands each live channel of an M3U playlist to `take` as it is read, in playlist order; never fails. */
export function forEachM3uChannel(content: string, take: (channel: Channel) => void): void {
  const groups = new Map<string, string>()
  let pending: PendingEntry = {}
  forEachTrimmedLine(content, (line) => {
    if (line.startsWith(EXTINF)) {
      // Each #EXTINF starts its own entry: one whose stream line was skipped (rtmp, udp)
      // must not lend its group, logo or guide id to the next channel.
      pending = readExtinf(line)
    } else if (line.startsWith('http')) {
      if (pending.name !== undefined) take(toChannel(pending.name, pending, line, groups))
      pending = {}
    }
  })
}

export const NOT_AN_M3U_PLAYLIST = 'not an M3U playlist'
export const NO_PLAYABLE_ENTRIES = 'no playable entries'

/**
 * Why a text gave no channel, for the user: it has neither the header nor any entry (an error
 * page, a text in the wrong encoding), or its entries have no name or no http(s) stream line.
 */
export function emptyPlaylistReason(content: string): string {
  let looksLikeM3u = false
  forEachTrimmedLine(content, (line) => {
    looksLikeM3u = line.startsWith(HEADER) || line.startsWith(EXTINF)
    return looksLikeM3u
  })
  return looksLikeM3u ? NO_PLAYABLE_ENTRIES : NOT_AN_M3U_PLAYLIST
}

/** The first guide address named in the playlist header, if any. */
export function extractTvgUrl(content: string): string | undefined {
  let header: string | undefined
  forEachTrimmedLine(content, (line) => {
    if (!line.startsWith(HEADER)) return false
    header = line
    return true
  })
  if (header === undefined) return undefined
  const first = firstQuotedValue(header, 'x-tvg-url', 'url-tvg')?.split(',')[0].trim()
  return first ? first : undefined
}
