import type { EpgProgramme } from './epg-programme'
import { packChunk, type ScheduleChunk, type ScheduleColumns } from './schedule-chunk'

/** One chunk ready to store: the part-th run of a channel's programmes. */
export interface ChunkRecord {
  channelId: string
  part: number
  chunk: ScheduleChunk
}

// Programmes held unpacked across all channels before they are packed and handed to the writer:
// the import's memory is bounded by this, not by the guide (a title cut out of the body keeps the
// text around it). A guide grouped by channel makes a chunk or two per channel; an interleaved one
// makes more, smaller chunks.
export const HELD_LIMIT = 40_000

const emptyColumns = (): ScheduleColumns => ({ titles: [], starts: [], stops: [], descriptions: [] })

/** Gathers programmes, in document order, into per-channel chunks of at most `heldLimit` programmes. */
export class ScheduleChunker {
  private held = new Map<string, ScheduleColumns>()
  private count = 0
  private readonly parts = new Map<string, number>()

  constructor(
    private readonly onChunks: (records: ChunkRecord[]) => void,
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
    const records: ChunkRecord[] = []
    for (const [channelId, chunk] of this.held) {
      const part = this.parts.get(channelId) ?? 0
      this.parts.set(channelId, part + 1)
      records.push({ channelId, part, chunk: packChunk(chunk) })
    }
    this.held = new Map()
    this.count = 0
    this.onChunks(records)
  }
}
