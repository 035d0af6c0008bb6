import type { Channel } from '@/domain/channel'
import { nextTask } from '@/lib/next-task'
import { forEachInSlices } from '@/lib/time-slices'
import { FIELD_KINDS, FIELDS } from './channel-fields'

/**
 * A channel list as one text: every field of every channel in the order of FIELDS, joined by NUL.
 * Joining and splitting one string is far cheaper than writing and parsing JSON for a hundred
 * thousand objects, or than the database cloning them one by one. Each value is written as the
 * length of what it shares with the value before it in its field (one character) and the rest:
 * the addresses of one provider mostly share a long start, so the text is a fraction of the
 * list's size, and the database's time goes with the size.
 */
export interface PackedChannels {
  layout: 'front-coded'
  count: number
  text: string
  /** The channels' A–Z order as the catalogue worker gave it, where it packed them (see alphabeticalSorter). */
  order?: Uint32Array
}

const SEPARATOR = '\0'
// The shared length is one character from U+0001 to U+00FF, so the text stays one byte a
// character; an absent value is empty.
const MAX_SHARED = 0xfe

/**
 * Packs channels one after another. `add` is false once a value holds the separator (the list
 * is then stored otherwise); `take` gives the text packed since the last take, the slices that
 * packedChannels() joins.
 */
export function channelPacker() {
  // Each slice joins its own values: one array of every value of a million channels would take
  // the page's thread for long moments each time it grows, and again for its join.
  let values: string[] = []
  const previous = FIELDS.map(() => '')
  return {
    add(channel: Channel): boolean {
      for (let i = 0; i < FIELDS.length; i++) {
        const value = channel[FIELDS[i]]
        if (value === undefined) {
          values.push('')
          continue
        }
        const text = String(value)
        if (text.includes(SEPARATOR)) return false
        const shared = sharedLength(previous[i], text)
        values.push(String.fromCharCode(shared + 1) + text.slice(shared))
        previous[i] = text
      }
      return true
    },
    take(): string {
      const slice = values.join(SEPARATOR)
      values = []
      return slice
    },
  }
}

/**
 * Packs the list, handing the packed text to `take` a slice at a time (packedChannels() joins
 * the slices); false when a value holds the separator. The page draws and answers between
 * slices (see forEachInSlices): a list of 100,000 channels would take its thread for most of a
 * second in one piece.
 */
export async function packChannelsInSlices(
  channels: readonly Channel[],
  take: (slice: string) => void,
): Promise<boolean> {
  const packer = channelPacker()
  const packed = await forEachInSlices(
    channels.length,
    (at) => packer.add(channels[at]),
    () => {
      take(packer.take())
      return nextTask()
    },
  )
  if (packed && channels.length > 0) take(packer.take())
  return packed
}

/** The packed list of `count` channels from the slices packChannelsInSlices() handed out. */
export function packedChannels(count: number, slices: readonly string[]): PackedChannels {
  return { layout: 'front-coded', count, text: slices.join(SEPARATOR) }
}

/** A packed list on its way between threads: its text as UTF-8, in a buffer handed over instead of copied. */
export interface PackedTransfer {
  count: number
  bytes: Uint8Array
  order?: Uint32Array
}

/** The buffers a PackedTransfer hands over. */
export const transferredBuffers = ({ bytes, order }: PackedTransfer): Transferable[] =>
  order ? [bytes.buffer, order.buffer] : [bytes.buffer]

/**
 * The slices of `count` channels as a PackedTransfer; undefined when the text holds a lone
 * surrogate, which UTF-8 cannot carry exactly (the list is then packed where it is saved).
 */
export function packedTransfer(
  count: number,
  slices: readonly string[],
  order?: Uint32Array,
): PackedTransfer | undefined {
  const { text } = packedChannels(count, slices)
  if (!text.isWellFormed()) return undefined
  return { count, bytes: new TextEncoder().encode(text), ...(order && { order }) }
}

export function packedFromTransfer({ count, bytes, order }: PackedTransfer): PackedChannels {
  return { layout: 'front-coded', count, text: new TextDecoder().decode(bytes), ...(order && { order }) }
}

/**
 * The stored A–Z order of a packed list, when it is one for `count` channels: every position
 * once. Anything else (none stored, or damaged) is undefined, and the list is sorted anew.
 */
export function storedOrder({ order }: PackedChannels, count: number): Uint32Array | undefined {
  if (!isUint32Array(order) || order.length !== count) return undefined
  const seen = new Uint8Array(count)
  for (const position of order) {
    if (position >= count || seen[position]) return undefined
    seen[position] = 1
  }
  return order
}

// By its tag rather than instanceof: what the database hands back may come from another realm.
const isUint32Array = (value: unknown): value is Uint32Array =>
  Object.prototype.toString.call(value) === '[object Uint32Array]'

function sharedLength(before: string, text: string): number {
  const most = Math.min(before.length, text.length, MAX_SHARED)
  let shared = 0
  while (shared < most && before.charCodeAt(shared) === text.charCodeAt(shared)) shared++
  return shared
}

export function isPackedChannels(stored: unknown): stored is PackedChannels {
  const packed = stored as PackedChannels | null
  return (
    typeof packed === 'object' &&
    packed !== null &&
    packed.layout === 'front-coded' &&
    Number.isInteger(packed.count) &&
    typeof packed.text === 'string'
  )
}

/**
 * The channels back; null when the text does not hold `count` of them or a value does not fit
 * the one before it. An entry with a number that is no number is dropped.
 */
export function unpackChannels({ count, text }: PackedChannels): Channel[] | null {
  const values = count === 0 ? [] : text.split(SEPARATOR)
  if (values.length !== count * FIELDS.length) return null
  const previous = FIELDS.map(() => '')
  const channels: Channel[] = []
  for (let at = 0; at < values.length; at += FIELDS.length) {
    const channel: Record<string, unknown> = {}
    let valid = true
    for (let i = 0; i < FIELDS.length; i++) {
      const written = values[at + i]
      if (written === '') continue
      const shared = written.charCodeAt(0) - 1
      if (shared > previous[i].length) return null
      const value = previous[i].slice(0, shared) + written.slice(1)
      previous[i] = value
      const kind = FIELD_KINDS[FIELDS[i]]
      const read = kind === 'text' ? value : kind === 'flag' ? value === 'true' : Number(value)
      if (kind === 'number' && !Number.isFinite(read)) valid = false
      channel[FIELDS[i]] = read
    }
    if (typeof channel.name !== 'string' || typeof channel.url !== 'string') return null
    if (valid) channels.push(channel as Channel)
  }
  return channels
}
