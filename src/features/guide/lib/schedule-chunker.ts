import type { EpgProgramme } from './epg-programme'
import { checkStorable, chunkOf, chunkSize, type ScheduleChunk } from './schedule-chunk'

/** Chunks of several channels, ready to store as one record. */
export interface ChunkGroup {
  channelIds: string[]
  chunks: ScheduleChunk[]
  size: number
}

// Programmes held unpacked across all channels before they are packed and handed to the writer:
// the import's memory is bounded by this, not by the guide (a title cut out of the body keeps the
// text around it). A guide grouped by channel makes a chunk or two per channel; an interleaved one
// makes more, smaller chunks.
export const HELD_LIMIT = 40_000
// A record's chunks: up to this size, in characters and bytes, or this many channels. WebKit's
// database takes about as long over a record of a few kilobytes as over one of tens; Chromium's
// keeps a value over 64 KB in a file of its own, several times slower to read and write. A lookup
// reads every record holding a run of its channel, the other channels' chunks with it: an
// interleaved guide puts a small run of every channel in each of many records, and the channel
// limit keeps those records small.
export const RECORD_SIZE = 60 * 1024
export const RECORD_CHANNELS = 32

/**
 * Gathers programmes, in document order, into per-channel chunks of at most `heldLimit`
 * programmes, grouped into records: a channel's chunks come out in document order, one record at
 * most per handover.
 */
export class ScheduleChunker {
  // The programmes held, in arrival order, in columns made once: held programmes are what the
  // collector copies, and arrays grown per channel would be copied again each time they grow.
  private readonly channelOf: Int32Array
  private readonly times: Float64Array
  private readonly titles: string[]
  private readonly descriptions: string[]
  // The channels held, in order of first arrival, and how many programmes each has.
  private readonly channels = new Map<string, number>()
  private channelIds: string[] = []
  private counts: number[] = []
  private count = 0

  constructor(
    private readonly onGroups: (groups: ChunkGroup[]) => void,
    private readonly heldLimit = HELD_LIMIT,
  ) {
    this.channelOf = new Int32Array(heldLimit)
    this.times = new Float64Array(heldLimit * 2)
    this.titles = new Array<string>(heldLimit).fill('')
    this.descriptions = new Array<string>(heldLimit).fill('')
  }

  /** Holds a programme; throws a TypeError for one that cannot be stored. */
  add(programme: EpgProgramme): void {
    const { channelId, title, start, stop } = programme
    const description = programme.description ?? ''
    checkStorable(title, description, start, stop)
    let channel = this.channels.get(channelId)
    if (channel === undefined) {
      channel = this.channelIds.length
      this.channels.set(channelId, channel)
      this.channelIds.push(channelId)
      this.counts.push(0)
    }
    const index = this.count
    this.channelOf[index] = channel
    this.times[index * 2] = start
    this.times[index * 2 + 1] = stop
    this.titles[index] = title
    this.descriptions[index] = description
    this.counts[channel] += 1
    this.count += 1
    if (this.count >= this.heldLimit) this.flush()
  }

  /** Hands over everything held, packed. */
  flush(): void {
    if (this.count === 0) return
    const groups: ChunkGroup[] = []
    let group: ChunkGroup | undefined
    const { channelIds, counts } = this
    // Each channel's chunk, filled in one pass over those held.
    const chunks = counts.map((count) => ({
      titles: new Array<string>(count),
      descriptions: new Array<string>(count),
      times: new Float64Array(count * 2),
    }))
    const filled = new Int32Array(counts.length)
    for (let index = 0; index < this.count; index += 1) {
      const channel = this.channelOf[index]
      const at = filled[channel]
      const chunk = chunks[channel]
      chunk.titles[at] = this.titles[index]
      chunk.descriptions[at] = this.descriptions[index]
      chunk.times[at * 2] = this.times[index * 2]
      chunk.times[at * 2 + 1] = this.times[index * 2 + 1]
      filled[channel] = at + 1
    }
    this.titles.fill('', 0, this.count)
    this.descriptions.fill('', 0, this.count)
    this.channels.clear()
    this.channelIds = []
    this.counts = []
    this.count = 0
    for (let channel = 0; channel < chunks.length; channel += 1) {
      const { titles, descriptions, times } = chunks[channel]
      const chunk = chunkOf(titles, descriptions, times)
      const size = chunkSize(chunk)
      // A chunk larger than a record gets one of its own.
      if (!group || group.size + size > RECORD_SIZE || group.channelIds.length >= RECORD_CHANNELS) {
        group = { channelIds: [], chunks: [], size: 0 }
        groups.push(group)
      }
      group.channelIds.push(channelIds[channel])
      group.chunks.push(chunk)
      group.size += size
    }
    this.onGroups(groups)
  }
}
