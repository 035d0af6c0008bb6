import type { EpgProgramme } from './epg-programme'
import { chunkSize, packChunk, type ScheduleChunk, type ScheduleColumns } from './schedule-chunk'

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

const emptyColumns = (): ScheduleColumns => ({ titles: [], starts: [], stops: [], descriptions: [] })

/**
 * Gathers programmes, in document order, into per-channel chunks of at most `heldLimit`
 * programmes, grouped into records: a channel's chunks come out in document order, one record at
 * most per handover.
 */
export class ScheduleChunker {
  private held = new Map<string, ScheduleColumns>()
  private count = 0

  constructor(
    private readonly onGroups: (groups: ChunkGroup[]) => void,
    private readonly heldLimit = HELD_LIMIT,
  ) {}

  add(programme: EpgProgramme): void {
    let chunk = this.held.get(programme.channelId)
    if (!chunk) {
      chunk = emptyColumns()
      this.held.set(programme.channelId, chunk)
    }
    chunk.titles.push(programme.title)
    chunk.starts.push(programme.start)
    chunk.stops.push(programme.stop)
    chunk.descriptions.push(programme.description ?? '')
    this.count += 1
    if (this.count >= this.heldLimit) this.flush()
  }

  /** Hands over everything held, packed; throws a TypeError for a programme that cannot be stored. */
  flush(): void {
    if (this.count === 0) return
    const groups: ChunkGroup[] = []
    let group: ChunkGroup | undefined
    for (const [channelId, columns] of this.held) {
      const chunk = packChunk(columns)
      // The columns go as soon as they are packed, not with the last channel's.
      this.held.delete(channelId)
      const size = chunkSize(chunk)
      // A chunk larger than a record gets one of its own.
      if (!group || group.size + size > RECORD_SIZE || group.channelIds.length >= RECORD_CHANNELS) {
        group = { channelIds: [], chunks: [], size: 0 }
        groups.push(group)
      }
      group.channelIds.push(channelId)
      group.chunks.push(chunk)
      group.size += size
    }
    this.count = 0
    this.onGroups(groups)
  }
}
