import { openDB, unwrap, type DBSchema, type IDBPDatabase, type IDBPTransaction, type StoreNames } from 'idb'
import { isColumns, packChunk } from './schedule-chunk'
import type { ChannelKey, ScheduleRecord } from './schedule-record'

/**
 * The stored guide's layout. A guide is one generation of schedule records keyed
 * [generation, sequence]: each record holds runs (chunks) of several channels' programmes, and the
 * by-channel index finds a channel's records, in storing order, under [generation, channelId], so
 * a channel reads back with one index read of a record or a few. There are two schedule stores,
 * used in turn: an import writes its generation into the store readers are not reading, and
 * switches the pointer to it in one short transaction when it is complete. A read-only
 * transaction waits for every read-write one queued before it on the same store, so readers that
 * shared a store with the import would wait behind its writes; in their own store they never do
 * (WebKit's database still runs them one after the other: see the writer's transaction size), and
 * never see half a guide.
 */
export const DB_NAME = 'duvetrax-epg'
export const DB_VERSION = 5
export const META = 'meta'
export const META_KEY = 'source'
/** Beside the meta record: the last update of the guide that failed, kept over a restart. */
export const FAILURE_KEY = 'failure'
export const SCHEDULE_STORES = ['schedules-a', 'schedules-b'] as const
export type ScheduleStore = (typeof SCHEDULE_STORES)[number]
export const GUIDES = 'guides'
export const POINTER_KEY = 'current'
export const BY_CHANNEL = 'by-channel'
// The first layout: one record per programme.
const OLD_PROGRAMMES = 'programmes'
// The second layout: one schedule store that readers and imports shared; it becomes the first of two.
const SHARED_SCHEDULES = 'schedules'

export interface EpgMeta {
  epgUrl: string
  fetchedAt: number
}

export interface GuideFailure {
  epgUrl: string
  /** Why, as shown to the user. */
  reason: string
  failedAt: number
}

/**
 * Which generation readers see (0: none yet) and the store that holds it, and the last generation
 * handed to an import.
 */
export interface GuidePointer {
  current: number
  store: ScheduleStore
  last: number
}

/** The pointer before any guide was stored: the first import writes into the first store. */
export const NO_GUIDE: GuidePointer = { current: 0, store: SCHEDULE_STORES[1], last: 0 }

/** The store an import writes into while readers read `store`. */
export const otherStore = (store: ScheduleStore): ScheduleStore =>
  store === SCHEDULE_STORES[0] ? SCHEDULE_STORES[1] : SCHEDULE_STORES[0]

/** A record's key; a record carried over from a layout before the fifth keeps its chunk's key [generation, channelId, part]. */
export type RecordKey = [generation: number, sequence: number] | [generation: number, channelId: string, part: number]

interface ScheduleStoreSchema {
  key: RecordKey
  value: ScheduleRecord
  indexes: { 'by-channel': ChannelKey }
}

export interface EpgSchema extends DBSchema {
  'schedules-a': ScheduleStoreSchema
  'schedules-b': ScheduleStoreSchema
  guides: { key: string; value: GuidePointer }
  meta: { key: string; value: EpgMeta | GuideFailure }
}

export type EpgDatabase = IDBPDatabase<EpgSchema>

let connection: Promise<EpgDatabase> | undefined

// One connection for the lifetime of the page (or of the worker that imports a guide).
export function database(): Promise<EpgDatabase> {
  connection ??= openDB<EpgSchema>(DB_NAME, DB_VERSION, {
    upgrade(db, oldVersion, _newVersion, tx) {
      const has = (name: string) => (db.objectStoreNames as DOMStringList).contains(name)
      // The first layout's guide is dropped, and with it the meta record that called it fresh.
      if (has(OLD_PROGRAMMES)) db.deleteObjectStore(OLD_PROGRAMMES as never)
      if (!has(META)) db.createObjectStore(META)
      else if (oldVersion < 2) void tx.objectStore(META).clear()
      // The second layout's guide stays, in the first store, and its pointer names that store.
      if (has(SHARED_SCHEDULES)) {
        unwrap(tx).objectStore(SHARED_SCHEDULES).name = SCHEDULE_STORES[0]
        const pointers = tx.objectStore(GUIDES)
        void pointers.get(POINTER_KEY).then((pointer) => {
          if (pointer) void pointers.put({ ...pointer, store: SCHEDULE_STORES[0] }, POINTER_KEY)
        })
      }
      for (const store of SCHEDULE_STORES) {
        if (!has(store)) db.createObjectStore(store).createIndex(BY_CHANNEL, 'channels', { multiEntry: true })
        // The guide stored a chunk a record before the fifth layout becomes one of a record each.
        else if (oldVersion < 5) {
          tx.objectStore(store).createIndex(BY_CHANNEL, 'channels', { multiEntry: true })
          void carryStoredChunks(tx, store)
        }
      }
      if (!has(GUIDES)) db.createObjectStore(GUIDES)
    },
  }).catch((failure: unknown) => {
    connection = undefined
    throw failure
  })
  return connection
}

type Upgrade = IDBPTransaction<EpgSchema, StoreNames<EpgSchema>[], 'versionchange'>

// Each chunk, under its key [generation, channelId, part], becomes a record of its own that the
// by-channel index finds in part order; one stored column by column (before the fourth layout) is
// packed as chunks are now.
async function carryStoredChunks(tx: Upgrade, store: ScheduleStore): Promise<void> {
  for (let cursor = await tx.objectStore(store).openCursor(); cursor; cursor = await cursor.continue()) {
    const value: unknown = cursor.value
    const [generation, channelId] = cursor.key
    const chunk = isColumns(value) ? packChunk(value) : value
    void cursor.update({ channels: [[generation, String(channelId)]], chunks: [chunk] } as ScheduleRecord)
  }
}

/** The key range of every generation before `generation`. */
export function olderThan(generation: number): IDBKeyRange {
  return IDBKeyRange.upperBound([generation], true)
}

/** The key range of one whole generation. */
export function wholeGeneration(generation: number): IDBKeyRange {
  return IDBKeyRange.bound([generation], [generation, []])
}
