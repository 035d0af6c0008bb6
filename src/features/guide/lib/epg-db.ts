import { openDB, unwrap, type DBSchema, type IDBPDatabase } from 'idb'
import { z } from 'zod'
import type { EpgProgramme } from './epg-programme'

const DB_NAME = 'duvetrax-epg'
const DB_VERSION = 1
const META_KEY = 'source'
const PROGRAMMES = 'programmes'
const META = 'meta'
const BY_CHANNEL = 'by-channel'
// Programmes queued or in flight before the parse waits for the database to catch up.
const BACKLOG_LIMIT = 20_000
// Read chains that take turns writing: while the database works through one batch the next is queued.
const CHAINS = 2

export interface EpgMeta {
  epgUrl: string
  fetchedAt: number
}

interface EpgSchema extends DBSchema {
  programmes: { key: number; value: EpgProgramme; indexes: { 'by-channel': string } }
  meta: { key: string; value: EpgMeta }
}

const ProgrammeRecord = z.object({
  channelId: z.string(),
  title: z.string(),
  start: z.number(),
  stop: z.number(),
  description: z.string().optional(),
})
const MetaRecord = z.object({ epgUrl: z.string(), fetchedAt: z.number() })

let connection: Promise<IDBPDatabase<EpgSchema>> | undefined

// One connection for the lifetime of the page (or of the worker that imports a guide).
function database(): Promise<IDBPDatabase<EpgSchema>> {
  connection ??= openDB<EpgSchema>(DB_NAME, DB_VERSION, {
    upgrade(db) {
      const programmes = db.createObjectStore(PROGRAMMES, { autoIncrement: true })
      programmes.createIndex(BY_CHANNEL, 'channelId', { unique: false })
      db.createObjectStore(META)
    },
  }).catch((failure: unknown) => {
    connection = undefined
    throw failure
  })
  return connection
}

/**
 * One replacement of the stored guide in one transaction, fed while the guide is still being
 * parsed: the old guide is cleared and the programmes put in document order, none awaited alone.
 * Requests can only be made while the transaction is active, inside one of its own callbacks, and
 * it commits by itself once nothing is pending; so chains of small reads keep it open, and each
 * read's success puts whatever was queued since. Nothing shows before commit: a failed open, a
 * record that cannot be stored, abort() or the end of the worker leave the previous guide and
 * meta as they were.
 */
export class GuideWriter {
  private tx: IDBTransaction | undefined
  private queue: EpgProgramme[] = []
  private issued = 0
  private stored = 0
  private epgUrl: string | undefined
  private finished = false
  private failure: unknown
  private waiters: { resolve: () => void; reject: (failure: unknown) => void }[] = []
  private readonly done: Promise<void>

  constructor() {
    this.done = database().then(
      (db) =>
        new Promise<void>((resolve, reject) => {
          if (this.finished) throw this.failure
          const tx = unwrap(db).transaction([PROGRAMMES, META], 'readwrite')
          this.tx = tx
          tx.oncomplete = () => resolve()
          tx.onabort = () =>
            reject(this.failure ?? tx.error ?? new DOMException('The guide was not stored.', 'AbortError'))
          tx.objectStore(PROGRAMMES).clear()
          for (let chain = 0; chain < CHAINS; chain += 1) this.ping()
        }),
    )
    this.done.then(
      () => this.release(),
      (failure: unknown) => {
        this.finished = true
        this.failure ??= failure
        for (const waiter of this.waiters.splice(0)) waiter.reject(failure)
      },
    )
  }

  write(programme: EpgProgramme): void {
    this.queue.push(programme)
  }

  /** Resolves once the database is within the backlog limit; rejects when the replacement failed. */
  caughtUp(): Promise<void> {
    if (this.finished && this.failure !== undefined) return Promise.reject(this.failure)
    if (this.backlog() <= BACKLOG_LIMIT) return Promise.resolve()
    return new Promise((resolve, reject) => this.waiters.push({ resolve, reject }))
  }

  /** Puts the rest and the meta record and commits; rejects, with nothing stored, when the replacement failed. */
  commit(epgUrl: string): Promise<void> {
    this.epgUrl = epgUrl
    return this.done
  }

  abort(failure: unknown = new DOMException('The guide was not stored.', 'AbortError')): void {
    if (this.finished) return
    this.finished = true
    this.failure = failure
    this.tx?.abort()
  }

  private release(): void {
    for (const waiter of this.waiters.splice(0)) waiter.resolve()
  }

  private backlog(): number {
    return this.queue.length + this.issued - this.stored
  }

  private ping(): void {
    const upTo = this.issued
    this.tx!.objectStore(META).get(META_KEY).onsuccess = () => this.writeQueued(upTo)
  }

  // Runs inside a request's success: everything issued before that request is stored.
  private writeQueued(storedUpTo: number): void {
    this.stored = Math.max(this.stored, storedUpTo)
    if (this.finished) return
    const programmes = this.tx!.objectStore(PROGRAMMES)
    try {
      // put, not add: the keys are generated, so none can exist already, and put skips that lookup.
      for (const programme of this.queue) programmes.put(programme)
    } catch (failure) {
      this.abort(failure)
      return
    }
    this.issued += this.queue.length
    this.queue = []
    if (this.backlog() <= BACKLOG_LIMIT) this.release()
    if (this.epgUrl === undefined) this.ping()
    else {
      this.finished = true
      this.tx!.objectStore(META).put({ epgUrl: this.epgUrl, fetchedAt: Date.now() } satisfies EpgMeta, META_KEY)
      this.tx!.commit()
    }
  }
}

/** Replaces the stored guide with a list already in memory; on any failure the previous guide and meta stay. */
export function saveProgrammes(epgUrl: string, programmes: Iterable<EpgProgramme>): Promise<void> {
  const writer = new GuideWriter()
  for (const programme of programmes) writer.write(programme)
  return writer.commit(epgUrl)
}

/** A channel's programmes in storing order (document order), unsorted; damaged records are left out. */
export async function getProgrammesForChannel(channelId: string): Promise<EpgProgramme[]> {
  const stored = await (await database()).getAllFromIndex(PROGRAMMES, BY_CHANNEL, channelId)
  return stored.filter((record) => ProgrammeRecord.safeParse(record).success)
}

export async function getMeta(): Promise<EpgMeta | undefined> {
  const parsed = MetaRecord.safeParse(await (await database()).get(META, META_KEY))
  return parsed.success ? parsed.data : undefined
}
