import type { Channel } from '@/domain/channel'

/**
 * A piece of a channel list as one text and a table of where each value ends in it: every
 * field of every channel in a fixed order, an absent value's end written as its bitwise NOT.
 * The page keeps the piece and reads each channel's fields from it when asked (see
 * channelRecords): a million channels as plain objects are some six million objects that all
 * stay, and the collectors of both engines stall the page copying them while the list arrives.
 */
export interface ChannelPiece {
  text: string
  ends: Int32Array
}

// Every field of a channel (the type check keeps this complete), in the order they are written.
const FIELD_AT: Record<keyof Channel, number> = {
  name: 0,
  url: 1,
  id: 2,
  logo: 3,
  group: 4,
  tvArchive: 5,
  tvArchiveDuration: 6,
  addedAt: 7,
}
const FIELDS = Object.keys(FIELD_AT) as (keyof Channel)[]
const FIELD_COUNT = FIELDS.length

export function channelPiece(channels: readonly Channel[]): ChannelPiece {
  const parts: string[] = []
  const ends = new Int32Array(channels.length * FIELD_COUNT)
  let length = 0
  let at = 0
  for (const channel of channels)
    for (const field of FIELDS) {
      const value = channel[field]
      if (value === undefined) {
        ends[at++] = ~length
        continue
      }
      const text = String(value)
      parts.push(text)
      length += text.length
      ends[at++] = length
    }
  return { text: parts.join(''), ends }
}

/**
 * A channel of a piece: its fields are read from the piece's text on each read. Made as an object
 * literal over this prototype (see channelRecords), never with `new`.
 */
class ChannelRecord {
  declare private readonly piece: ChannelPiece
  declare private readonly base: number

  private text(field: number): string | undefined {
    const { ends, text } = this.piece
    const at = this.base + field
    const end = ends[at]
    if (end < 0) return undefined
    const before = at === 0 ? 0 : ends[at - 1]
    return text.slice(before < 0 ? ~before : before, end)
  }

  get name(): string {
    return this.text(FIELD_AT.name) as string
  }
  get url(): string {
    return this.text(FIELD_AT.url) as string
  }
  get id() {
    return this.text(FIELD_AT.id)
  }
  get logo() {
    return this.text(FIELD_AT.logo)
  }
  get group() {
    return this.text(FIELD_AT.group)
  }
  get tvArchive() {
    const value = this.text(FIELD_AT.tvArchive)
    return value === undefined ? undefined : value === 'true'
  }
  get tvArchiveDuration() {
    return this.number(FIELD_AT.tvArchiveDuration)
  }
  get addedAt() {
    return this.number(FIELD_AT.addedAt)
  }

  private number(field: number): number | undefined {
    const value = this.text(field)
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
  const count = piece.ends.length / FIELD_COUNT
  const records = new Array<Channel>(count)
  // An object literal rather than `new`: V8 then sees that every record made here survives and
  // makes the later ones in its old generation, where its young-generation collector, stopping
  // the page, no longer copies each of a million records.
  for (let i = 0; i < count; i++) records[i] = { __proto__: RECORD, piece, base: i * FIELD_COUNT } as unknown as Channel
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
