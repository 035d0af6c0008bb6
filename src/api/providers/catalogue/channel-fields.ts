import type { Channel } from '@/domain/channel'

/** How a field's value reads back from its text. */
type FieldKind = 'text' | 'number' | 'flag'

/**
 * Every field of a channel (the type check keeps this complete) and how it reads back from text,
 * in the one order that each text form of a channel keeps: the spans of a ChannelPiece, the values
 * of a packed list, and the spans the M3U reader finds (up to the last field it reads). The
 * channel cache stores packed lists in this order: changing it wants a new packed layout.
 */
export const FIELD_KINDS: Record<keyof Channel, FieldKind> = {
  name: 'text',
  url: 'text',
  id: 'text',
  logo: 'text',
  group: 'text',
  tvArchive: 'flag',
  tvArchiveDuration: 'number',
  addedAt: 'number',
}

export const FIELDS = Object.keys(FIELD_KINDS) as (keyof Channel)[]

/** Where each field's span starts among a channel's spans: its start, then its end. */
export const SPAN_AT = Object.fromEntries(FIELDS.map((field, i) => [field, 2 * i])) as Record<keyof Channel, number>

export const SPANS_PER_CHANNEL = 2 * FIELDS.length
