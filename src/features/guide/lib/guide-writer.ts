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
import type { ChunkGroup } from './schedule-chunker'
import type { ScheduleRecord } from './schedule-record'
import { ignoreFailure } from '@/lib/ignore-failure'

/** A group of chunks waiting to be written, numbered in writing order. */
interface Queued {
  sequence: number
  group: ChunkGroup
}

// Records, in characters and bytes, a transaction writes. WebKit's database runs one transaction
// at a time, whatever stores they name: a lookup waits for the write transactions asked for before
// it, for up to about 50 ms each at this size. Larger ones save under a second over a whole guide,
// in writes that run beside the parse.
export const TRANSACTION_SIZE = 512 * 1024
// Transactions' worth of records the parse may run ahead of the writes: then it waits.
const TRANSACTIONS_AHEAD = 4
// Write transactions asked for at a time: the database starts the next as one ends, without
// waiting for the worker, which sees an end only between its parse steps.
const TRANSACTIONS_QUEUED = 2
// Records removed per transaction when a store readers may read is cleaned: a few megabytes.
const REMOVED_AT_ONCE = 10

/** Where one import writes: its generation, in the store readers are not reading. */
interface Claim {
  generation: number
  store: ScheduleStore
}

/**
 * Hands out the next generation and the store readers are not reading, and empties that store of
 * older generations (a guide two imports back, an unfinished import's records) before any write.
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
  await removeRecords(store, olderThan(generation))
  return { generation, store }
}

/**
 * Deletes the records in `range` a few at a time, each batch in its own short transaction: WebKit's
 * database runs one operation at a time for all stores, so a lookup would wait for the removal of
 * a whole guide in one.
 */
async function removeRecords(store: ScheduleStore, range: IDBKeyRange): Promise<void> {
  const db = await database()
  const keys = await db.getAllKeys(store, range)
  for (let first = 0; first < keys.length; first += REMOVED_AT_ONCE) {
    const last = Math.min(first + REMOVED_AT_ONCE, keys.length) - 1
    await db.delete(store, IDBKeyRange.bound(keys[first], keys[last]))
  }
}

/** Where an import's records go: GuideWriter, or the guide worker's handle on a writer worker. */
export interface GuideSink {
  /** Queues each group as one record, after every record queued before it. */
  write(groups: ChunkGroup[]): void
  /** Resolves once little enough waits to be written; rejects when a write failed. */
  caughtUp(): Promise<void>
  /** Waits for every write, then stores the guide; false when an import started later was stored first. */
  commit(epgUrl: string): Promise<boolean>
  /** Drops what was written unless it was stored (the stored guide stays); ends with the clean-up. */
  discard(): Promise<void>
}

/**
 * One new guide, written as a new generation into the schedule store readers are not reading while
 * the guide still parses, each batch of records in its own short transaction; readers keep the
 * stored guide until commit switches to the new one in one transaction. A failure or discard
 * before that leaves the stored guide and meta record as they were. An import started later takes
 * over: this one can then no longer be stored.
 */
export class GuideWriter implements GuideSink {
  private readonly claimed = claim()
  private queue: Queued[] = []
  private queued = 0
  private sequence = 0
  // The transactions writing, and whether commit wants everything written however little.
  private readonly writing = new Set<Promise<void>>()
  private draining = false
  private failure: { reason: unknown } | undefined
  private waiters: (() => void)[] = []
  // Set once the switch has run: the generation is the stored guide, or already removed.
  private switched = false
  private committing: Promise<boolean> | undefined
  // The removal of what no one reads after the switch.
  private cleaning: Promise<void> = Promise.resolve()

  constructor(private readonly transactionSize = TRANSACTION_SIZE) {
    // A failed start shows in the first write or the commit.
    void ignoreFailure(this.claimed, 'shown elsewhere')
  }

  /** Queues each group as one record, after every record queued before it. */
  write(groups: ChunkGroup[]): void {
    if (this.failure) return
    for (const group of groups) {
      this.queue.push({ sequence: this.sequence++, group })
      this.queued += group.size
    }
    this.writeQueued()
  }

  /** Resolves once little enough waits to be written; rejects when a write failed. */
  async caughtUp(): Promise<void> {
    while (this.writing.size > 0 && this.queued >= this.transactionSize * TRANSACTIONS_AHEAD && !this.failure)
      await new Promise<void>((wake) => this.waiters.push(wake))
    if (this.failure) throw this.failure.reason
  }

  // Starts transactions for the records first in the queue while there are enough of them (or
  // commit wants them all) and fewer than TRANSACTIONS_QUEUED are writing.
  private writeQueued(): void {
    while (!this.failure && this.queue.length > 0 && this.writing.size < TRANSACTIONS_QUEUED) {
      if (!this.draining && this.queued < this.transactionSize) return
      this.writeFirst()
    }
  }

  private writeFirst(): void {
    let count = 0
    let size = 0
    while (count < this.queue.length && size < this.transactionSize) size += this.queue[count++].group.size
    const batch = this.queue.splice(0, count)
    this.queued -= size
    // After a failure writeQueued starts nothing, and the waiters wake to it.
    const written: Promise<void> = this.putAll(batch)
      .catch((failure: unknown) => {
        this.failure ??= { reason: failure }
      })
      .then(() => {
        this.writing.delete(written)
        this.writeQueued()
        for (const wake of this.waiters.splice(0)) wake()
      })
    this.writing.add(written)
  }

  // Resolves once no transaction is writing.
  private async settled(): Promise<void> {
    while (this.writing.size > 0) await Promise.all(this.writing)
  }

  /** Resolves once everything queued is written; rejects when a write failed. */
  private async drained(): Promise<void> {
    this.draining = true
    this.writeQueued()
    await this.settled()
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
    await this.drained()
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
    this.cleaning = ignoreFailure(
      removeRecords(
        superseded ? store : otherStore(store),
        superseded ? wholeGeneration(generation) : olderThan(generation),
      ),
      'cleanup',
    )
    return !superseded
  }

  /** Drops what this import wrote unless it was stored (the stored guide stays); ends with the clean-up. */
  async discard(): Promise<void> {
    await ignoreFailure(this.committing, 'shown elsewhere')
    if (this.switched) return this.cleaning
    this.failure ??= { reason: new DOMException('The guide was not stored.', 'AbortError') }
    await this.settled()
    const { generation, store } = await this.claimed
    await removeRecords(store, wholeGeneration(generation))
  }

  // One transaction with every put asked for at once: the database works through them while the
  // parse goes on, and the worker need only see the transaction's end.
  // Relaxed: nothing reads the records before the switch, whose own commit makes them durable with it.
  private async putAll(batch: Queued[]): Promise<void> {
    const { generation, store } = await this.claimed
    const tx = (await database()).transaction(store, 'readwrite', { durability: 'relaxed' })
    try {
      for (const { sequence, group } of batch) {
        const record: ScheduleRecord = {
          channels: group.channelIds.map((channelId) => [generation, channelId]),
          chunks: group.chunks,
        }
        // A failed put fails the transaction: tx.done rejects with it.
        void ignoreFailure(tx.store.put(record, [generation, sequence]), 'shown elsewhere')
      }
    } catch (failure) {
      // A put that could not be asked for (a value that cannot be stored): nothing of the batch stays.
      tx.abort()
      void ignoreFailure(tx.done, 'cleanup')
      throw failure
    }
    await tx.done
  }
}
