import {
  database,
  GUIDES,
  META,
  META_KEY,
  NO_GUIDE,
  olderThan,
  otherStore,
  POINTER_KEY,
  wholeGeneration,
  type EpgMeta,
  type GuidePointer,
  type ScheduleStore,
} from './epg-database'
import type { ChunkRecord } from './schedule-chunker'

// Chunk transactions the import may have in flight before the parse waits for the database.
const WRITES_IN_FLIGHT = 2
// Chunks removed per transaction when a store readers may read is cleaned.
const REMOVED_AT_ONCE = 100

/** Where one import writes: its generation, in the store readers are not reading. */
interface Claim {
  generation: number
  store: ScheduleStore
}

/**
 * Hands out the next generation and the store readers are not reading, and empties that store of
 * older generations (a guide two imports back, an unfinished import's chunks) before any write.
 * Readers keep the current guide. The deletion is safe whatever runs beside it: from now on only
 * this import or a later one can be stored, so readers never read an older generation there.
 */
async function claim(): Promise<Claim> {
  const db = await database()
  const tx = db.transaction(GUIDES, 'readwrite')
  const pointer = (await tx.store.get(POINTER_KEY)) ?? NO_GUIDE
  const generation = pointer.last + 1
  await Promise.all([tx.store.put({ ...pointer, last: generation }, POINTER_KEY), tx.done])
  const store = otherStore(pointer.store)
  await removeChunks(store, olderThan(generation))
  return { generation, store }
}

/**
 * Deletes the chunks in `range` a few at a time, each batch in its own short transaction: WebKit's
 * database runs one operation at a time for all stores, so a lookup would wait for the removal of
 * a whole guide in one.
 */
async function removeChunks(store: ScheduleStore, range: IDBKeyRange): Promise<void> {
  const db = await database()
  const keys = await db.getAllKeys(store, range)
  for (let first = 0; first < keys.length; first += REMOVED_AT_ONCE) {
    const last = Math.min(first + REMOVED_AT_ONCE, keys.length) - 1
    await db.delete(store, IDBKeyRange.bound(keys[first], keys[last]))
  }
}

/**
 * One new guide, written as a new generation into the schedule store readers are not reading while
 * the guide still parses, each batch of chunks in its own short transaction; readers keep the
 * stored guide until commit switches to the new one in one transaction. A failure or discard
 * before that leaves the stored guide and meta record as they were. An import started later takes
 * over: this one can then no longer be stored.
 */
export class GuideWriter {
  private readonly claimed = claim()
  private pending = new Set<Promise<void>>()
  private failure: { reason: unknown } | undefined
  private waiters: (() => void)[] = []
  // Set once the switch has run: the generation is the stored guide, or already removed.
  private switched = false
  private committing: Promise<boolean> | undefined
  // The removal of what no one reads after the switch.
  private cleaning: Promise<void> = Promise.resolve()

  constructor() {
    // A failed start shows in the first write or the commit.
    this.claimed.catch(() => {})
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
   * starts removing the one before from the other store. Resolves false, storing nothing, when an import
   * started later; rejects, storing nothing, when a write or the switch failed.
   */
  commit(epgUrl: string): Promise<boolean> {
    this.committing ??= this.switchTo(epgUrl)
    return this.committing
  }

  private async switchTo(epgUrl: string): Promise<boolean> {
    while (this.pending.size > 0) await Promise.all(this.pending)
    if (this.failure) throw this.failure.reason
    const { generation, store } = await this.claimed
    const db = await database()
    const tx = db.transaction([GUIDES, META], 'readwrite')
    const pointer = (await tx.objectStore(GUIDES).get(POINTER_KEY)) ?? NO_GUIDE
    const superseded = pointer.last > generation
    if (!superseded) {
      await Promise.all([
        tx
          .objectStore(GUIDES)
          .put({ current: generation, store, last: generation } satisfies GuidePointer, POINTER_KEY),
        tx.objectStore(META).put({ epgUrl, fetchedAt: Date.now() } satisfies EpgMeta, META_KEY),
      ])
    }
    await tx.done
    this.switched = true
    // The switch has happened: readers need not wait for the clean-up, and a failed one is left to
    // the next import's claim. Stored: the guide before, in the other store, is no one's now.
    // Superseded: what this import wrote, in a store that a later import may already be stored in.
    this.cleaning = removeChunks(
      superseded ? store : otherStore(store),
      superseded ? wholeGeneration(generation) : olderThan(generation),
    ).catch(() => {})
    return !superseded
  }

  /** Drops what this import wrote unless it was stored (the stored guide stays); ends with the clean-up. */
  async discard(): Promise<void> {
    await this.committing?.catch(() => {})
    if (this.switched) return this.cleaning
    this.failure ??= { reason: new DOMException('The guide was not stored.', 'AbortError') }
    await Promise.allSettled(this.pending)
    const { generation, store } = await this.claimed
    await removeChunks(store, wholeGeneration(generation))
  }

  private async putAll(records: ChunkRecord[]): Promise<void> {
    const { generation, store } = await this.claimed
    const tx = (await database()).transaction(store, 'readwrite')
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
