import { openDB, unwrap, type DBSchema, type IDBPDatabase } from 'idb'
import { z } from 'zod'
import type { EpgProgramme } from './epg-programme'
import type { ProgrammeList } from './programme-columns'

const DB_NAME = 'duvetrax-epg'
const DB_VERSION = 1
const META_KEY = 'source'
const PROGRAMMES = 'programmes'
const META = 'meta'
const BY_CHANNEL = 'by-channel'
// Writes go out a slice at a time within the one transaction, a few slices ahead of the database:
// a million requests never queue at once, and the database never waits for the next slice.
const ADD_SLICE = 2_000
const SLICES_AHEAD = 4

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

/** Replaces the stored guide in one transaction: on any failure the previous guide and meta stay. */
export async function saveProgrammes(epgUrl: string, programmes: ProgrammeList): Promise<void> {
  const tx = (await database()).transaction([PROGRAMMES, META], 'readwrite')
  const store = unwrap(tx.objectStore(PROGRAMMES))
  store.clear()
  let next = 0
  const writeSlice = () => {
    const end = Math.min(next + ADD_SLICE, programmes.length)
    let last: IDBRequest | undefined
    // put, not add: the keys are generated, so none can exist already, and put skips that lookup.
    for (; next < end; next += 1) last = store.put(programmes.at(next)!)
    if (last && next < programmes.length) last.onsuccess = writeSlice
  }
  try {
    for (let slice = 0; slice < SLICES_AHEAD; slice += 1) writeSlice()
    unwrap(tx.objectStore(META)).put({ epgUrl, fetchedAt: Date.now() } satisfies EpgMeta, META_KEY)
  } catch (failure) {
    // A record that cannot be stored throws here; a throw in a later slice's handler aborts by itself.
    tx.abort()
    await tx.done.catch(() => {})
    throw failure
  }
  await tx.done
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
