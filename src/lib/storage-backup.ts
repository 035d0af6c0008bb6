import { ACTIVE_PROFILE_KEY, PROFILES_KEY } from './storage-keys'
import { log } from './log'

// What the user cannot make again keeps a second copy in IndexedDB, under the same origin and so
// as protected as local storage itself: the profiles, the playlists saved with their accounts,
// and the last source. When local storage comes back without them (a file the web view could
// not read), they are put back at the start. The copies are never logged.
const DATABASE = 'kelvo-storage-backup'
const STORE = 'keys'
const BACKED_UP_SUFFIXES = [':savedPlaylists', ':lastLoadedSource']
const READ_LIMIT_MS = 2_000

export function isBackedUp(key: string): boolean {
  return key === PROFILES_KEY || key === ACTIVE_PROFILE_KEY || BACKED_UP_SUFFIXES.some((suffix) => key.endsWith(suffix))
}

let database: Promise<IDBDatabase> | undefined

function openBackup(): Promise<IDBDatabase> {
  database ??= new Promise((resolve, reject) => {
    const request = indexedDB.open(DATABASE, 1)
    request.onupgradeneeded = () => request.result.createObjectStore(STORE)
    request.onsuccess = () => {
      // A removal of the database (an unreadable copy replaced) waits for no open connection.
      request.result.onversionchange = () => request.result.close()
      resolve(request.result)
    }
    request.onerror = () => reject(request.error ?? new Error('IndexedDB refused the backup database'))
  })
  return database
}

function completion(transaction: IDBTransaction): Promise<void> {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve()
    transaction.onerror = transaction.onabort = () => reject(transaction.error ?? new Error('backup write aborted'))
  })
}

// Copies not written yet, the last one per key; null removes the copy. Nothing is written
// before the start has compared the copy with local storage: the defaults the page writes on
// an emptied storage must not replace the copy they stand in for.
const pending = new Map<string, string | null>()
let flushing: Promise<void> | undefined
let compared = false

async function writeCopies(): Promise<void> {
  const copies = [...pending]
  pending.clear()
  const transaction = (await openBackup()).transaction(STORE, 'readwrite')
  const store = transaction.objectStore(STORE)
  for (const [key, text] of copies) {
    if (text === null) store.delete(key)
    else store.put(text, key)
  }
  await completion(transaction)
}

function flush(): Promise<void> {
  flushing ??= writeCopies()
    .catch(() => log.warn('Could not update the backup copy of the saved playlists.'))
    .finally(() => {
      flushing = undefined
      if (pending.size > 0) void flush()
    })
  return flushing
}

/** Keeps the copy of `key` in step with local storage (null: removed); other keys are ignored. */
export function backUp(key: string, text: string | null): void {
  if (typeof indexedDB === 'undefined' || !isBackedUp(key)) return
  pending.set(key, text)
  if (compared) queueMicrotask(() => void flush())
}

function localKeys(): Map<string, string> {
  const keys = new Map<string, string>()
  for (let index = 0; index < localStorage.length; index++) {
    const key = localStorage.key(index)
    const text = key === null ? null : localStorage.getItem(key)
    if (key !== null && text !== null && isBackedUp(key)) keys.set(key, text)
  }
  return keys
}

async function readCopies(): Promise<Map<string, string>> {
  const transaction = (await openBackup()).transaction(STORE, 'readonly')
  const store = transaction.objectStore(STORE)
  const [keys, values] = await Promise.all(
    [store.getAllKeys(), store.getAll()].map(
      (request) =>
        new Promise<unknown[]>((resolve, reject) => {
          request.onsuccess = () => resolve(request.result as unknown[])
          request.onerror = () => reject(request.error ?? new Error('backup read failed'))
        }),
    ),
  )
  return new Map(keys.map((key, index) => [String(key), String(values[index])]))
}

/**
 * What the start found: the keys put back from the copy, or the reason the copy could not be used.
 * `lost`: the copy could not be read and local storage came back without what an earlier start
 * saved, so the page starts with none of it.
 */
export type BackupRestore = { restored: string[] } | { failure: string; lost: boolean }

const NO_ANSWER = 'the backup copy did not answer'

/** The copies; the reason they could not be read; or NO_ANSWER when the database is slow to say. */
function readCopiesInTime(): Promise<Map<string, string> | { unreadable: unknown } | typeof NO_ANSWER> {
  return Promise.race([
    readCopies().catch((reason: unknown) => ({ unreadable: reason })),
    new Promise<typeof NO_ANSWER>((resolve) => setTimeout(() => resolve(NO_ANSWER), READ_LIMIT_MS)),
  ])
}

// The copy's database cannot be opened or read (a damaged file): it is removed, and a fresh one
// takes what local storage holds now, so that the next start reads a copy again.
function replaceUnreadableCopy(local: Map<string, string>): void {
  database = undefined
  indexedDB.deleteDatabase(DATABASE)
  for (const [key, text] of local) pending.set(key, text)
}

const reasonText = (reason: unknown) => (reason instanceof Error ? reason.message : String(reason))

/**
 * Puts back every backed-up key local storage has lost, and copies the keys it holds (the first
 * start with a backup, or keys written while the copy could not be). Runs before the stores read.
 */
export async function restoreFromBackup(): Promise<BackupRestore> {
  if (typeof indexedDB === 'undefined') return { restored: [] }
  try {
    // The first screen waits for this: a database that does not answer must not hold it.
    const copies = await readCopiesInTime()
    if (copies === NO_ANSWER) return { failure: NO_ANSWER, lost: false }
    const local = localKeys()
    // Lost: not in local storage, or only there as written by this start before the comparison.
    const isLost = (key: string) => !local.has(key) || pending.has(key)
    if (!(copies instanceof Map)) {
      const lost = [...local.keys()].every(isLost)
      replaceUnreadableCopy(local)
      return { failure: reasonText(copies.unreadable), lost }
    }
    const restored = [...copies].filter(([key]) => isLost(key))
    for (const [key, text] of restored) {
      localStorage.setItem(key, text)
      local.set(key, text)
      pending.delete(key)
    }
    for (const [key, text] of local) if (copies.get(key) !== text) pending.set(key, text)
    return { restored: restored.map(([key]) => key) }
  } catch (failure) {
    return { failure: reasonText(failure), lost: false }
  } finally {
    compared = true
    if (pending.size > 0) void flush()
  }
}
