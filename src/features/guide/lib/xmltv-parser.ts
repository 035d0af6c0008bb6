import { SaxesParser } from 'saxes'
import type { EpgProgramme } from './epg-programme'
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

// Distinct timestamps kept read: a guide's channels share the same few hundred start times.
const KNOWN_TIMES = 8192
// Programme elements open inside one another that are read; deeper ones count as plain elements.
// Real guides never nest them; the bound keeps every tag's work, and what is held, constant.
export const MAX_OPEN_PROGRAMMES = 8

function programmeOf(entry: OpenProgramme, timeOf: (text: string | undefined) => number): EpgProgramme | undefined {
  const title = entry.title?.trim()
  const start = timeOf(entry.start)
  const stop = timeOf(entry.stop)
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
export class XmltvStreamParser {
  private readonly parser = new SaxesParser({ position: false })
  private readonly open: OpenProgramme[] = []
  private captures: Capture[] = []
  private depth = 0
  // Channel ids repeat a million times in a large guide: one string each.
  private readonly channelIds = new Map<string, string>()
  private readonly times = new Map<string | undefined, number>()
  private lastTimeText: string | undefined
  private lastTime = NaN

  constructor(private readonly onProgramme: (programme: EpgProgramme) => void) {
    this.parser.on('opentag', (tag) => this.openTag(tag.name, tag.attributes as Record<string, string>))
    this.parser.on('closetag', () => this.closeTag())
    this.parser.on('cdata', (text) => this.appendText(text))
  }

  write(text: string): void {
    this.guard(() => this.parser.write(text))
  }

  close(): void {
    this.guard(() => this.parser.close())
  }

  private guard(step: () => void): void {
    try {
      step()
    } catch (failure) {
      throw new XmltvError(failure instanceof Error ? failure.message : String(failure))
    }
  }

  private openTag(name: string, attributes: Record<string, string>): void {
    this.depth += 1
    if (name === 'programme' && this.open.length < MAX_OPEN_PROGRAMMES) {
      this.open.push({
        channel: this.internedChannel(attributes.channel),
        start: attributes.start,
        stop: attributes.stop,
        depth: this.depth,
      })
    } else if (name === 'title' || name === 'desc') {
      for (const entry of this.open) {
        if (entry[name] === undefined && !this.captures.some((c) => c.entry === entry && c.field === name))
          this.captures.push({ entry, field: name, depth: this.depth, text: '' })
      }
      // Text is only wanted inside a title or desc being read: elsewhere saxes need not cut it out.
      if (this.captures.length > 0) this.parser.on('text', this.appendText)
    }
  }

  private closeTag(): void {
    if (this.captures.length > 0) {
      this.captures = this.captures.filter((capture) => {
        if (capture.depth !== this.depth) return true
        capture.entry[capture.field] = capture.text
        return false
      })
      if (this.captures.length === 0) this.parser.off('text')
    }
    if (this.open.at(-1)?.depth === this.depth) {
      const programme = programmeOf(this.open.pop()!, this.timeOf)
      if (programme) this.onProgramme(programme)
    }
    this.depth -= 1
  }

  private readonly appendText = (text: string): void => {
    for (const capture of this.captures) capture.text += text
  }

  private readonly timeOf = (text: string | undefined): number => {
    // A schedule's next start is mostly the text of the stop just read.
    if (text === this.lastTimeText) return this.lastTime
    this.lastTimeText = text
    this.lastTime = this.knownTime(text)
    return this.lastTime
  }

  private knownTime(text: string | undefined): number {
    const known = this.times.get(text)
    if (known !== undefined) return known
    if (this.times.size === KNOWN_TIMES) this.times.clear()
    const time = parseXmltvDate(text)
    this.times.set(text, time)
    return time
  }

  private internedChannel(channel: string | undefined): string | undefined {
    if (channel === undefined) return undefined
    const known = this.channelIds.get(channel)
    if (known !== undefined) return known
    this.channelIds.set(channel, channel)
    return channel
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
