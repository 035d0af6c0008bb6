import type { Channel } from '@/domain/channel'
import { FIELDS, SPAN_AT, SPANS_PER_CHANNEL } from './channel-fields'

/**
 * A piece of a channel list as one text and a table of where each value lies in it: for every
 * channel, each field in the order of FIELDS as its start and end; a start of -1 for an
 * absent one. The text may hold more than the values (a piece of a playlist is that playlist's
 * text, read once). The page keeps the piece and reads each channel's fields from it when asked
 * (see channelRecords): a million channels as plain objects are some six million objects that
 * all stay, and the collectors of both engines stall the page copying them while the list arrives.
 */
export interface ChannelPiece {
  text: string
  spans: Int32Array
}

export function channelPiece(channels: readonly Channel[]): ChannelPiece {
  const parts: string[] = []
  const spans = new Int32Array(channels.length * SPANS_PER_CHANNEL)
  let length = 0
  let at = 0
  for (const channel of channels)
    for (const field of FIELDS) {
      const value = channel[field]
      if (value === undefined) {
        spans[at++] = -1
        spans[at++] = -1
        continue
      }
      const text = String(value)
      parts.push(text)
      spans[at++] = length
      length += text.length
      spans[at++] = length
    }
  return { text: parts.join(''), spans }
}

/** A piece, and where its text lies in the whole text its channels were read from. */
export interface PlacedPiece {
  piece: ChannelPiece
  from: number
  to: number
}

/**
 * Pieces cut from one text that arrives a stretch at a time, without copying each value: `add`
 * takes a channel as the spans of its first fields (in the order of FIELDS) in that whole text, each
 * channel after the one before, and `take` hands the piece of those added since, its text
 * `cut(from, to)` of the whole text: from the first value's start to the last one's end.
 */
export function channelPieceBuilder(cut: (from: number, to: number) => string) {
  let spans = new Int32Array(0)
  let count = 0
  let from = 0
  let to = 0
  return {
    get count() {
      return count
    },
    add(placed: Int32Array): void {
      if (count === 0) {
        from = Infinity
        for (let i = 0; i < placed.length; i += 2) if (placed[i] !== -1) from = Math.min(from, placed[i])
      }
      if (spans.length < (count + 1) * SPANS_PER_CHANNEL) {
        const grown = new Int32Array(Math.max(64, 2 * count) * SPANS_PER_CHANNEL)
        grown.set(spans)
        spans = grown
      }
      const base = count * SPANS_PER_CHANNEL
      for (let i = 0; i < SPANS_PER_CHANNEL; i += 2) {
        const start = i < placed.length ? placed[i] : -1
        spans[base + i] = start === -1 ? -1 : start - from
        spans[base + i + 1] = start === -1 ? -1 : placed[i + 1] - from
        if (start !== -1) to = Math.max(to, placed[i + 1])
      }
      count += 1
    },
    take(): PlacedPiece {
      const piece = { text: cut(from, to), spans: spans.slice(0, count * SPANS_PER_CHANNEL) }
      count = 0
      return { piece, from, to }
    },
  }
}

/**
 * A channel of a piece: its fields are read from the piece's text on each read. Made as an object
 * literal over this prototype (see channelRecords), never with `new`.
 */
class ChannelRecord {
  declare private readonly piece: ChannelPiece
  declare private readonly base: number

  private text(span: number): string | undefined {
    const { spans, text } = this.piece
    const at = this.base + span
    const start = spans[at]
    return start === -1 ? undefined : text.slice(start, spans[at + 1])
  }

  get name(): string {
    return this.text(SPAN_AT.name) as string
  }
  get url(): string {
    return this.text(SPAN_AT.url) as string
  }
  get id() {
    return this.text(SPAN_AT.id)
  }
  get logo() {
    return this.text(SPAN_AT.logo)
  }
  get group() {
    return this.text(SPAN_AT.group)
  }
  get tvArchive() {
    const value = this.text(SPAN_AT.tvArchive)
    return value === undefined ? undefined : value === 'true'
  }
  get tvArchiveDuration() {
    return this.number(SPAN_AT.tvArchiveDuration)
  }
  get addedAt() {
    return this.number(SPAN_AT.addedAt)
  }

  private number(span: number): number | undefined {
    const value = this.text(span)
    return value === undefined ? undefined : Number(value)
  }

  /** Written as the plain channel it stands for (a stored or compared channel never holds its piece). */
  toJSON(): Channel {
    return plainChannel(this as unknown as Channel)
  }
}

const RECORD = ChannelRecord.prototype

/** The channels of a piece, each read from it on demand. */
export function channelRecords(piece: ChannelPiece): Channel[] {
  const count = piece.spans.length / SPANS_PER_CHANNEL
  const records = new Array<Channel>(count)
  // An object literal rather than `new`: V8 then sees that every record made here survives and
  // makes the later ones in its old generation, where its young-generation collector, stopping
  // the page, no longer copies each of a million records.
  for (let i = 0; i < count; i++)
    records[i] = { __proto__: RECORD, piece, base: i * SPANS_PER_CHANNEL } as unknown as Channel
  return records
}

/** A plain object copy of a channel with only its present fields: for spreading, cloning or listing its keys. */
export function plainChannel(channel: Channel): Channel {
  const plain: Record<string, unknown> = {}
  for (const field of FIELDS) {
    const value = channel[field]
    if (value !== undefined) plain[field] = value
  }
  return plain as Channel
}
