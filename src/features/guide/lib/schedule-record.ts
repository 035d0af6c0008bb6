import type { ScheduleChunk } from './schedule-chunk'

/** Where the by-channel index finds a channel's chunks: its generation and its id. */
export type ChannelKey = [generation: number, channelId: string]

/**
 * Several channels' chunks stored as one record. WebKit's database takes about as long over a
 * record of a few kilobytes as over one of tens, so a guide goes in records of several channels;
 * the by-channel index finds a channel's records under its `channels` keys, in storing
 * order, and a lookup reads the one or few records that hold its chunks.
 */
export interface ScheduleRecord {
  /** The key of each chunk's channel, in the order of `chunks`. */
  channels: ChannelKey[]
  chunks: ScheduleChunk[]
}

/** A channel's chunks from its records in storing order; a damaged record is left out. */
export function chunksOf(channelId: string, records: unknown[]): unknown[] {
  const found: unknown[] = []
  for (const record of records) {
    if (typeof record !== 'object' || record === null) continue
    const { channels, chunks } = record as Partial<Record<keyof ScheduleRecord, unknown>>
    if (!Array.isArray(channels) || !Array.isArray(chunks) || channels.length !== chunks.length) continue
    channels.forEach((key: unknown, index) => {
      if (Array.isArray(key) && key[1] === channelId) found.push(chunks[index])
    })
  }
  return found
}
