import {
  database,
  GUIDES,
  META,
  META_KEY,
  olderThan,
  POINTER_KEY,
  SCHEDULES,
  wholeGeneration,
  type EpgMeta,
  type GuidePointer,
} from './epg-database'
import type { ChunkRecord } from './schedule-chunker'

// Chunk transactions the import may have in flight before the parse waits for the database.
const WRITES_IN_FLIGHT = 2
// Chunks removed per transaction when a guide is dropped.
const REMOVED_AT_ONCE = 100

/** Hands out the next generation; readers keep the current one. */
async function newGeneration(): Promise<number> {
  const tx = (await database()).transaction(GUIDES, 'readwrite')
  const pointer = await tx.store.get(POINTER_KEY)
  const generation = (pointer?.last ?? 0) + 1
  await Promise.all([tx.store.put({ current: pointer?.current ?? 0, last: generation }, POINTER_KEY), tx.done])
  return generation
}

/**
 * Deletes the chunks in `range` a few at a time, each batch in its own short transaction, so that
 * a lookup never waits behind the removal of a whole guide.
 */
async function removeChunks(range: IDBKeyRange): Promise<void> {
  const db = await database()
  const keys = await db.getAllKeys(SCHEDULES, range)
  for (let first = 0; first < keys.length; first += REMOVED_AT_ONCE) {
    const last = Math.min(first + REMOVED_AT_ONCE, keys.length) - 1
    await db.delete(SCHEDULES, IDBKeyRange.bound(keys[first], keys[last]))
  }
}

/**
 * One new guide, written as a new generation beside the stored one while the guide still parses,
 * each batch of chunks in its own short transaction; readers keep the stored guide until commit
 * switches to the new one in one transaction. A failure or discard before that leaves the stored
 * guide and meta record as they were.
 */
export class GuideWriter {
  private readonly generation = newGeneration()
  private pending = new Set<Promise<void>>()
  private failure: { reason: unknown } | undefined
  private waiters: (() => void)[] = []
  // Set once the switch has run: the generation is the stored guide, or already removed.
  private switched = false
  private committing: Promise<boolean> | undefined

  constructor() {
    // A failed start shows in the first write or the commit.
    this.generation.catch(() => {})
  }

  write(records: ChunkRecord[]): void {
    if (this.failure || records.length === 0) return
    const written = this.putAll(records).then(
      () => {},
      (failure: unknown) => {
        this.failure ??= { reason: failure }
      },
    )
    this.pending.add(written)
    void written.finally(() => {
      this.pending.delete(written)
      if (this.pending.size < WRITES_IN_FLIGHT || this.failure) for (const wake of this.waiters.splice(0)) wake()
    })
  }

  /** Resolves once few enough writes are in flight; rejects when a write failed. */
  async caughtUp(): Promise<void> {
    while (this.pending.size >= WRITES_IN_FLIGHT && !this.failure)
      await new Promise<void>((wake) => this.waiters.push(wake))
    if (this.failure) throw this.failure.reason
  }

  /**
   * Waits for every write, then makes this generation the stored guide with its meta record, and
   * removes the older ones. Resolves false, storing nothing, when an import started later has
   * already been stored; rejects, storing nothing, when a write or the switch failed.
   */
  commit(epgUrl: string): Promise<boolean> {
    this.committing ??= this.switchTo(epgUrl)
    return this.committing
  }

  private async switchTo(epgUrl: string): Promise<boolean> {
    while (this.pending.size > 0) await Promise.all(this.pending)
    if (this.failure) throw this.failure.reason
    const generation = await this.generation
    const db = await database()
    const tx = db.transaction([GUIDES, META], 'readwrite')
    const pointer = await tx.objectStore(GUIDES).get(POINTER_KEY)
    const superseded = (pointer?.current ?? 0) > generation
    if (!superseded) {
      const last = Math.max(pointer?.last ?? 0, generation)
      await Promise.all([
        tx.objectStore(GUIDES).put({ current: generation, last } satisfies GuidePointer, POINTER_KEY),
        tx.objectStore(META).put({ epgUrl, fetchedAt: Date.now() } satisfies EpgMeta, META_KEY),
      ])
    }
    await tx.done
    this.switched = true
    // Older generations, and the chunks of imports that never finished, are no one's guide now.
    // The switch has happened: a failed clean-up is repeated by the next import's.
    await removeChunks(superseded ? wholeGeneration(generation) : olderThan(generation)).catch(() => {})
    return !superseded
  }

  /** Drops what this import wrote; the stored guide stays. */
  async discard(): Promise<void> {
    await this.committing?.catch(() => {})
    if (this.switched) return
    this.failure ??= { reason: new DOMException('The guide was not stored.', 'AbortError') }
    await Promise.allSettled(this.pending)
    await removeChunks(wholeGeneration(await this.generation))
  }

  private async putAll(records: ChunkRecord[]): Promise<void> {
    const generation = await this.generation
    const tx = (await database()).transaction(SCHEDULES, 'readwrite')
    const puts: Promise<unknown>[] = [tx.done]
    try {
      for (const { channelId, part, chunk } of records) puts.push(tx.store.put(chunk, [generation, channelId, part]))
    } catch (failure) {
      // A record that cannot be stored at all (not cloneable): nothing of the batch stays.
      tx.abort()
      void Promise.allSettled(puts)
      throw failure
    }
    await Promise.all(puts)
  }
}
