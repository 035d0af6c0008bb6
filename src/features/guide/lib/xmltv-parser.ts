import type { EpgProgramme } from './epg-programme'
import { Utf8Encoder } from './utf8-text'
import { XmlScanner, type XmlHandler } from './xml-scanner'
import { parseXmltvDate, parseXmltvDateBytes } from './xmltv-date'

type TextField = 'title' | 'desc'

/** A programme element being read; the entry is reused for a later one once it closes. */
interface OpenProgramme {
  channel: string | undefined
  start: number
  stop: number
  // The element depth of its opening tag.
  depth: number
  title: string | undefined
  desc: string | undefined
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

// Whether the text may have white space to trim at either end: most titles start and end with a
// letter, and trim() is a call into the engine each time.
function mayNeedTrim(text: string): boolean {
  const first = text.charCodeAt(0)
  const last = text.charCodeAt(text.length - 1)
  return !(first > 32 && first < 0x80 && last > 32 && last < 0x80)
}

const trimmed = (text: string | undefined) => (text && mayNeedTrim(text) ? text.trim() : text)

function programmeOf(entry: OpenProgramme): EpgProgramme | undefined {
  const title = trimmed(entry.title)
  const { channel, start, stop } = entry
  if (!channel || !title || Number.isNaN(start) || Number.isNaN(stop)) return undefined
  const description = trimmed(entry.desc)
  return description
    ? { channelId: channel, title, start, stop, description }
    : { channelId: channel, title, start, stop }
}

/**
 * A streaming XMLTV reader: the document goes in piece by piece, as text or as UTF-8 bytes,
 * programmes come out as they close, which is document order for any real guide, each with the
 * first title and desc inside it, at any depth (a programme inside another comes out before the
 * outer one, and nothing waits for an outer one). Strict XML: a malformed body, an undefined
 * entity or an unclosed element throws XmltvError. Entities declared in a DTD are never expanded.
 */
export class XmltvStreamParser implements XmlHandler {
  private readonly scanner = new XmlScanner(this)
  private encoder: Utf8Encoder | undefined
  // Entries and captures in use are the first `openCount` and `captureCount`; the rest wait for reuse.
  private readonly open: OpenProgramme[] = []
  private openCount = 0
  private readonly captures: Capture[] = []
  private captureCount = 0
  private depth = 0
  // Channel ids repeat a million times in a large guide: one string each, and the last one's
  // attribute bytes to know it again without decoding.
  private readonly channelIds = new Map<string, string>()
  private lastChannel: string | undefined
  private lastChannelBytes = new Uint8Array(64)
  private lastChannelLength = -1

  constructor(private readonly onProgramme: (programme: EpgProgramme) => void) {}

  write(text: string): void {
    this.encoder ??= new Utf8Encoder()
    const bytes = this.encoder.encode(text)
    this.guard(() => this.scanner.write(bytes))
  }

  /** Writes the next bytes of a document in UTF-8 (XmlUtf8Decoder gives them for any encoding). */
  writeUtf8(bytes: Uint8Array): void {
    this.guard(() => this.scanner.write(bytes))
  }

  close(): void {
    this.guard(() => {
      if (this.encoder) this.scanner.write(this.encoder.end())
      this.scanner.close()
    })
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
    if (name === 'programme' && this.openCount < MAX_OPEN_PROGRAMMES) {
      const entry = (this.open[this.openCount] ??= {} as OpenProgramme)
      entry.channel = this.channel()
      entry.start = this.time('start')
      entry.stop = this.time('stop')
      entry.depth = this.depth
      entry.title = undefined
      entry.desc = undefined
      this.openCount += 1
    } else if (name === 'title' || name === 'desc') {
      for (let index = 0; index < this.openCount; index += 1) {
        const entry = this.open[index]
        if (entry[name] === undefined && !this.capturing(entry, name)) this.capture(entry, name)
      }
      // Text is only wanted inside a title or desc being read: elsewhere it need not be decoded.
      this.scanner.wantText = this.captureCount > 0
    }
  }

  closeTag(): void {
    // Captures in use belong to the title and desc elements open, deeper ones later: those
    // closing now are the last ones.
    const captures = this.captures
    if (this.captureCount > 0) {
      while (this.captureCount > 0 && captures[this.captureCount - 1].depth === this.depth) {
        this.captureCount -= 1
        const capture = captures[this.captureCount]
        capture.entry[capture.field] = capture.text
        capture.text = ''
      }
      this.scanner.wantText = this.captureCount > 0
    }
    if (this.openCount > 0 && this.open[this.openCount - 1].depth === this.depth) {
      this.openCount -= 1
      const programme = programmeOf(this.open[this.openCount])
      if (programme) this.onProgramme(programme)
    }
    this.depth -= 1
  }

  text(text: string): void {
    const captures = this.captures
    for (let index = 0; index < this.captureCount; index += 1) captures[index].text += text
  }

  private capture(entry: OpenProgramme, field: TextField): void {
    const capture = (this.captures[this.captureCount] ??= {} as Capture)
    capture.entry = entry
    capture.field = field
    capture.depth = this.depth
    capture.text = ''
    this.captureCount += 1
  }

  private capturing(entry: OpenProgramme, field: TextField): boolean {
    const captures = this.captures
    for (let index = 0; index < this.captureCount; index += 1)
      if (captures[index].entry === entry && captures[index].field === field) return true
    return false
  }

  /** The start or stop time of the programme tag being read, NaN when it has no usable one. */
  private time(name: 'start' | 'stop'): number {
    const scanner = this.scanner
    return scanner.plainAttribute(name)
      ? parseXmltvDateBytes(scanner.bytes, scanner.valueFrom, scanner.valueTo)
      : parseXmltvDate(scanner.attribute(name))
  }

  /** The channel of the programme tag being read: decoded only when it is not the last one's. */
  private channel(): string | undefined {
    const scanner = this.scanner
    if (!scanner.plainAttribute('channel')) {
      this.lastChannelLength = -1
      return this.internedChannel(scanner.attribute('channel'))
    }
    const { bytes, valueFrom } = scanner
    const length = scanner.valueTo - valueFrom
    const last = this.lastChannelBytes
    let same = length === this.lastChannelLength
    for (let index = 0; same && index < length; index += 1) same = bytes[valueFrom + index] === last[index]
    if (same) return this.lastChannel
    if (length > last.length) this.lastChannelBytes = new Uint8Array(length * 2)
    this.lastChannelBytes.set(bytes.subarray(valueFrom, valueFrom + length))
    this.lastChannelLength = length
    return this.internedChannel(scanner.attribute('channel'))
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
