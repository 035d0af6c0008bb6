import { openDB, type DBSchema, type IDBPDatabase } from 'idb'

/**
 * The stored guide's layout. A guide is one generation of schedule chunks keyed
 * [generation, channelId, part]: each chunk holds a run of one channel's programmes in document
 * order, so a channel reads back with one key-range read of a few records. An import writes its
 * chunks under a new generation beside the current one and switches the pointer in one short
 * transaction when it is complete, so readers never wait for an import and never see half a guide.
 */
export const DB_NAME = 'duvetrax-epg'
export const DB_VERSION = 2
export const META = 'meta'
export const META_KEY = 'source'
export const SCHEDULES = 'schedules'
export const GUIDES = 'guides'
export const POINTER_KEY = 'current'
// The first layout: one record per programme.
const OLD_PROGRAMMES = 'programmes'

export interface EpgMeta {
  epgUrl: string
  fetchedAt: number
}

/** Which generation readers see (0: none yet), and the last one handed to an import. */
export interface GuidePointer {
  current: number
  last: number
}

/** A run of one channel's programmes, column by column; an empty description means none. */
export interface ScheduleChunk {
  titles: string[]
  starts: number[]
  stops: number[]
  descriptions: string[]
}

export type ChunkKey = [generation: number, channelId: string, part: number]

export interface EpgSchema extends DBSchema {
  schedules: { key: ChunkKey; value: ScheduleChunk }
  guides: { key: string; value: GuidePointer }
  meta: { key: string; value: EpgMeta }
}

export type EpgDatabase = IDBPDatabase<EpgSchema>

let connection: Promise<EpgDatabase> | undefined

// One connection for the lifetime of the page (or of the worker that imports a guide).
export function database(): Promise<EpgDatabase> {
  connection ??= openDB<EpgSchema>(DB_NAME, DB_VERSION, {
    upgrade(db, oldVersion, _newVersion, tx) {
      const names = db.objectStoreNames as DOMStringList
      // The first layout's guide is dropped, and with it the meta record that called it fresh.
      if (names.contains(OLD_PROGRAMMES)) db.deleteObjectStore(OLD_PROGRAMMES as never)
      if (names.contains(META)) {
        if (oldVersion < DB_VERSION) void tx.objectStore(META).clear()
      } else db.createObjectStore(META)
      if (!names.contains(SCHEDULES)) db.createObjectStore(SCHEDULES)
      if (!names.contains(GUIDES)) db.createObjectStore(GUIDES)
    },
  }).catch((failure: unknown) => {
    connection = undefined
    throw failure
  })
  return connection
}

/** The key range of one channel's chunks in one generation. */
export function channelRange(generation: number, channelId: string): IDBKeyRange {
  return IDBKeyRange.bound([generation, channelId], [generation, channelId, []])
}

/** The key range of every generation before `generation`. */
export function olderThan(generation: number): IDBKeyRange {
  return IDBKeyRange.upperBound([generation], true)
}

/** The key range of one whole generation. */
export function wholeGeneration(generation: number): IDBKeyRange {
  return IDBKeyRange.bound([generation], [generation, []])
}
