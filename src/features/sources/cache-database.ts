import { openDB, type IDBPDatabase } from 'idb'

// The channel cache's database, opened by the page and by the cache writer (a worker).
const DATABASE = 'kelvo-cache'
const STORE = 'channels'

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

export function readCacheEntry(key: string): Promise<unknown> {
  return withCache(undefined, (db) => db.get(STORE, key))
}

/** Writes (or, with undefined, deletes) one entry; a failure leaves the cache as it was. */
export function writeCacheEntry(key: string, value: unknown): Promise<void> {
  return withCache(undefined, async (db) => {
    const tx = db.transaction(STORE, 'readwrite')
    await Promise.all([value === undefined ? tx.store.delete(key) : tx.store.put(value, key), tx.done])
  })
}
