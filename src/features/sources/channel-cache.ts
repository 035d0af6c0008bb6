import { openDB, type IDBPDatabase } from 'idb'
import { z } from 'zod'
import { profileKey } from '@/features/profiles'
import { ChannelSchema, type Channel } from '@/domain/channel'
import { isPackedChannels, packChannelsInSlices, unpackChannels } from './packed-channels'

const DATABASE = 'kelvo-cache'
const STORE = 'channels'
const KEY_SUFFIX = 'channelCache'

// Structure only: the cache holds what a load produced, so this guards against damage, not the URL rule.
const CachedChannel = ChannelSchema.extend({ url: z.string() })

function openCache(): Promise<IDBPDatabase> {
  return openDB(DATABASE, 1, {
    upgrade(db) {
      if (!db.objectStoreNames.contains(STORE)) db.createObjectStore(STORE)
    },
  })
}

/** Runs one step on a connection of its own; any failure gives the fallback. */
async function withCache<T>(fallback: T, step: (db: IDBPDatabase) => Promise<T>): Promise<T> {
  let db: IDBPDatabase | undefined
  try {
    db = await openCache()
    return await step(db)
  } catch {
    return fallback
  } finally {
    db?.close()
  }
}

// Each operation takes its key when called, so a profile switch during it cannot misfile the list.

// The list is stored packed into one text (see packed-channels), packed a slice at a time so
// that the page goes on drawing meanwhile; a list that cannot be packed is stored as JSON text,
// which reads back the same way.
export async function saveCachedChannels(channels: Channel[]): Promise<void> {
  const key = profileKey(KEY_SUFFIX)
  const value = (await packChannelsInSlices(channels)) ?? JSON.stringify(channels)
  return withCache(undefined, async (db) => {
    const tx = db.transaction(STORE, 'readwrite')
    await Promise.all([tx.store.put(value, key), tx.done])
  })
}

export function readCachedChannels(): Promise<Channel[] | null> {
  const key = profileKey(KEY_SUFFIX)
  return withCache(null, async (db) => channelsFrom(await db.get(STORE, key)))
}

// A packed list, a list stored as JSON text or as a list of objects (as earlier versions wrote
// it); damaged entries of the latter two are dropped, anything else reads as nothing.
function channelsFrom(stored: unknown): Channel[] | null {
  if (isPackedChannels(stored)) return unpackChannels(stored)
  let list = stored
  if (typeof stored === 'string') {
    try {
      list = JSON.parse(stored)
    } catch {
      return null
    }
  }
  if (!Array.isArray(list)) return null
  return list.flatMap((entry) => {
    const channel = CachedChannel.safeParse(entry)
    return channel.success ? [channel.data] : []
  })
}

export function clearCachedChannels(): Promise<void> {
  const key = profileKey(KEY_SUFFIX)
  return withCache(undefined, async (db) => {
    const tx = db.transaction(STORE, 'readwrite')
    await Promise.all([tx.store.delete(key), tx.done])
  })
}
