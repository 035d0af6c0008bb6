import type { ScheduleChunk } from './epg-database'
import type { EpgProgramme } from './epg-programme'

/** One chunk ready to store: the part-th run of a channel's programmes. */
export interface ChunkRecord {
  channelId: string
  part: number
  chunk: ScheduleChunk
}

// Programmes held across all channels before they go to the database: the import's memory is
// bounded by this, not by the guide. A guide grouped by channel makes a chunk or two per channel;
// an interleaved one makes more, smaller chunks. Each hand-over is one transaction, and WebKit's
// database costs much per transaction: a quarter as many of them halves the import's wait for it.
export const HELD_LIMIT = 40_000

const emptyChunk = (): ScheduleChunk => ({ titles: [], starts: [], stops: [], descriptions: [] })

/** Gathers programmes, in document order, into per-channel chunks of at most `heldLimit` programmes. */
export class ScheduleChunker {
  private held = new Map<string, ScheduleChunk>()
  private count = 0
  private readonly parts = new Map<string, number>()

  constructor(
    private readonly onChunks: (records: ChunkRecord[]) => void,
    private readonly heldLimit = HELD_LIMIT,
  ) {}

  add(programme: EpgProgramme): void {
    let chunk = this.held.get(programme.channelId)
    if (!chunk) {
      chunk = emptyChunk()
      this.held.set(programme.channelId, chunk)
    }
    chunk.titles.push(programme.title)
    chunk.starts.push(programme.start)
    chunk.stops.push(programme.stop)
    chunk.descriptions.push(programme.description ?? '')
    this.count += 1
    if (this.count >= this.heldLimit) this.flush()
  }

  /** Hands over everything held. */
  flush(): void {
    if (this.count === 0) return
    const records: ChunkRecord[] = []
    for (const [channelId, chunk] of this.held) {
      const part = this.parts.get(channelId) ?? 0
      this.parts.set(channelId, part + 1)
      records.push({ channelId, part, chunk })
    }
    this.held = new Map()
    this.count = 0
    this.onChunks(records)
  }
}

/** A channel's programmes from its chunks in part order; a damaged chunk is left out. */
export function programmesOf(channelId: string, chunks: unknown[]): EpgProgramme[] {
  const programmes: EpgProgramme[] = []
  for (const chunk of chunks) {
    if (!isChunk(chunk)) continue
    const { titles, starts, stops, descriptions } = chunk
    for (let index = 0; index < titles.length; index += 1) {
      const programme: EpgProgramme = { channelId, title: titles[index], start: starts[index], stop: stops[index] }
      if (descriptions[index]) programme.description = descriptions[index]
      programmes.push(programme)
    }
  }
  return programmes
}

function isChunk(value: unknown): value is ScheduleChunk {
  if (typeof value !== 'object' || value === null) return false
  const { titles, starts, stops, descriptions } = value as Partial<Record<keyof ScheduleChunk, unknown>>
  if (![titles, starts, stops, descriptions].every(Array.isArray)) return false
  const length = (titles as unknown[]).length
  return (
    [starts, stops, descriptions].every((column) => (column as unknown[]).length === length) &&
    (titles as unknown[]).every((title) => typeof title === 'string') &&
    (descriptions as unknown[]).every((text) => typeof text === 'string') &&
    [starts, stops].every((column) => (column as unknown[]).every((time) => typeof time === 'number'))
  )
}
