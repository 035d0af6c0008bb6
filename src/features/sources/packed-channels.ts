import type { Channel } from '@/domain/channel'

/**
 * A channel list as one text: every field of every channel in a fixed order, joined by NUL.
 * Joining and splitting one string is far cheaper than writing and parsing JSON for a hundred
 * thousand objects, or than the database cloning them one by one.
 */
export interface PackedChannels {
  layout: 'packed'
  count: number
  text: string
}

type OptionalField = Exclude<keyof Channel, 'name' | 'url'>
type Kind = 'text' | 'number' | 'flag'

// Every optional field of a channel (the type check keeps this complete). In the text an absent
// one is empty and a present one is its value behind a mark, so an empty value stays apart.
const OPTIONAL: Record<OptionalField, Kind> = {
  id: 'text',
  logo: 'text',
  group: 'text',
  tvArchive: 'flag',
  tvArchiveDuration: 'number',
  addedAt: 'number',
}
const OPTIONAL_FIELDS = Object.keys(OPTIONAL) as OptionalField[]
const SLOTS = 2 + OPTIONAL_FIELDS.length
const SEPARATOR = '\0'
const PRESENT = '+'

/** The list packed, or null when a value holds the separator (the caller stores it otherwise). */
export function packChannels(channels: Channel[]): PackedChannels | null {
  const parts: string[] = []
  for (const channel of channels) {
    parts.push(channel.name, channel.url)
    for (const field of OPTIONAL_FIELDS) {
      const value = channel[field]
      parts.push(value === undefined ? '' : PRESENT + String(value))
    }
  }
  for (const part of parts) if (part.includes(SEPARATOR)) return null
  return { layout: 'packed', count: channels.length, text: parts.join(SEPARATOR) }
}

export function isPackedChannels(stored: unknown): stored is PackedChannels {
  const packed = stored as PackedChannels | null
  return (
    typeof packed === 'object' &&
    packed !== null &&
    packed.layout === 'packed' &&
    Number.isInteger(packed.count) &&
    typeof packed.text === 'string'
  )
}

/** The channels back; null when the text does not hold `count` of them. An entry whose number is no number is dropped. */
export function unpackChannels({ count, text }: PackedChannels): Channel[] | null {
  const parts = count === 0 ? [] : text.split(SEPARATOR)
  if (parts.length !== count * SLOTS) return null
  const channels: Channel[] = []
  for (let at = 0; at < parts.length; at += SLOTS) {
    const channel: Channel = { name: parts[at], url: parts[at + 1] }
    if (readOptional(channel, parts, at + 2)) channels.push(channel)
  }
  return channels
}

function readOptional(channel: Channel, parts: string[], from: number): boolean {
  const fields = channel as Record<OptionalField, unknown>
  for (let i = 0; i < OPTIONAL_FIELDS.length; i++) {
    const part = parts[from + i]
    if (part === '') continue
    const value = part.slice(PRESENT.length)
    const field = OPTIONAL_FIELDS[i]
    const kind = OPTIONAL[field]
    if (kind === 'text') fields[field] = value
    else if (kind === 'flag') fields[field] = value === 'true'
    else if (Number.isFinite(Number(value))) fields[field] = Number(value)
    else return false
  }
  return true
}
