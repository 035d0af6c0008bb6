import type { EpgProgramme } from './epg-programme'
import { XmlScanner, type XmlHandler } from './xml-scanner'
import { parseXmltvDate } from './xmltv-date'

type TextField = 'title' | 'desc'

interface OpenProgramme {
  channel: string | undefined
  start: string | undefined
  stop: string | undefined
  // The element depth of its opening tag.
  depth: number
  title?: string
  desc?: string
}

interface Capture {
  entry: OpenProgramme
  field: TextField
  depth: number
  text: string
}

/** A guide body that is not well-formed XML: nothing of it may be stored. */
export class XmltvError extends Error {
  constructor(message: string) {
    super(`Invalid XMLTV document: ${message}`)
    this.name = 'XmltvError'
  }
}

// Programme elements open inside one another that are read; deeper ones count as plain elements.
// Real guides never nest them; the bound keeps every tag's work, and what is held, constant.
export const MAX_OPEN_PROGRAMMES = 8

function programmeOf(entry: OpenProgramme): EpgProgramme | undefined {
  const title = entry.title?.trim()
  const start = parseXmltvDate(entry.start)
  const stop = parseXmltvDate(entry.stop)
  if (!entry.channel || !title || Number.isNaN(start) || Number.isNaN(stop)) return undefined
  const description = entry.desc?.trim()
  return description
    ? { channelId: entry.channel, title, start, stop, description }
    : { channelId: entry.channel, title, start, stop }
}

/**
 * A streaming XMLTV reader: text goes in piece by piece, programmes come out as they close, which
 * is document order for any real guide, each with the first title and desc inside it, at any depth
 * (a programme inside another comes out before the outer one, and nothing waits for an outer one).
 * Strict XML: a malformed body, an undefined entity or an unclosed element throws XmltvError.
 * Entities declared in a DTD are never expanded.
 */
export class XmltvStreamParser implements XmlHandler {
  private readonly scanner = new XmlScanner(this)
  private readonly open: OpenProgramme[] = []
  private readonly captures: Capture[] = []
  private depth = 0
  // Channel ids repeat a million times in a large guide: one string each.
  private readonly channelIds = new Map<string, string>()
  private lastChannel: string | undefined

  constructor(private readonly onProgramme: (programme: EpgProgramme) => void) {}

  write(text: string): void {
    this.guard(() => this.scanner.write(text))
  }

  close(): void {
    this.guard(() => this.scanner.close())
  }

  private guard(step: () => void): void {
    try {
      step()
    } catch (failure) {
      throw new XmltvError(failure instanceof Error ? failure.message : String(failure))
    }
  }

  openTag(name: string): void {
    this.depth += 1
    if (name === 'programme' && this.open.length < MAX_OPEN_PROGRAMMES) {
      const scanner = this.scanner
      this.open.push({
        channel: this.internedChannel(scanner.attribute('channel')),
        start: scanner.attribute('start'),
        stop: scanner.attribute('stop'),
        depth: this.depth,
      })
    } else if (name === 'title' || name === 'desc') {
      const open = this.open
      for (let index = 0; index < open.length; index += 1) {
        const entry = open[index]
        if (entry[name] === undefined && !this.capturing(entry, name))
          this.captures.push({ entry, field: name, depth: this.depth, text: '' })
      }
      // Text is only wanted inside a title or desc being read: elsewhere it need not be cut out.
      this.scanner.wantText = this.captures.length > 0
    }
  }

  closeTag(): void {
    const captures = this.captures
    if (captures.length > 0) {
      for (let index = captures.length - 1; index >= 0; index -= 1) {
        const capture = captures[index]
        if (capture.depth !== this.depth) continue
        capture.entry[capture.field] = capture.text
        captures.splice(index, 1)
      }
      this.scanner.wantText = captures.length > 0
    }
    if (this.open.at(-1)?.depth === this.depth) {
      const programme = programmeOf(this.open.pop()!)
      if (programme) this.onProgramme(programme)
    }
    this.depth -= 1
  }

  text(text: string): void {
    const captures = this.captures
    for (let index = 0; index < captures.length; index += 1) captures[index].text += text
  }

  private capturing(entry: OpenProgramme, field: TextField): boolean {
    const captures = this.captures
    for (let index = 0; index < captures.length; index += 1)
      if (captures[index].entry === entry && captures[index].field === field) return true
    return false
  }

  private internedChannel(channel: string | undefined): string | undefined {
    // A guide lists a channel's programmes one after another: mostly the channel just read.
    if (channel === undefined || channel === this.lastChannel) return channel && this.lastChannel
    const known = this.channelIds.get(channel)
    this.lastChannel = known ?? channel
    if (known === undefined) this.channelIds.set(channel, channel)
    return this.lastChannel
  }
}

/** The programmes of a whole XMLTV text, in document order; throws XmltvError when it is not well-formed. */
export function parseXmltv(text: string): EpgProgramme[] {
  const programmes: EpgProgramme[] = []
  const parser = new XmltvStreamParser((programme) => programmes.push(programme))
  parser.write(text)
  parser.close()
  return programmes
}
