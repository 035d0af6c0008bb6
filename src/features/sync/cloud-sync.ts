import type { DocumentData, DocumentReference, Firestore } from 'firebase/firestore'
import { DEFAULT_PROFILE_ID } from '@/domain/profile'
import { beforeSignOut, useAuthStore } from '@/features/account'
import { useAppStore } from '@/features/app-state'
import { useProfileStore } from '@/features/profiles'
import { getFirebaseDb, getFirestoreFns, type FirestoreFns } from '@/lib/firebase'
import { readCloudFields, SYNCED_SLICES, syncedFieldsOf, type SyncedFields, type SyncedSlice } from './cloud-document'
import { clearDirty, dirtyFields, isDirty, markDirty } from './dirty-marker'
import { log } from '@/lib/log'

export const SYNC_DEBOUNCE_MS = 800
/** How long a failed reconciliation or push waits before it tries again. */
export const SYNC_RETRY_MS = 5000

/** An account and one of its profiles: one cloud document. */
interface Target {
  uid: string
  profileId: string
}

interface PendingPush {
  target: Target
  fields: Partial<SyncedFields>
  timer: ReturnType<typeof setTimeout>
}

const sameValue = (a: unknown, b: unknown) => a === b || JSON.stringify(a) === JSON.stringify(b)

const targetKey = (target: Target) => `${target.uid}/${target.profileId}`
const sameTarget = (a: Target | null, b: Target | null) => a !== null && b !== null && targetKey(a) === targetKey(b)

interface Connection {
  db: Firestore
  fns: FirestoreFns
}

/**
 * Mirrors the active profile's four synced values to its cloud document while someone is signed
 * in. Local first: a change made here is remembered until the service confirms it, so a reload,
 * a switch or a failed write never lets an older document overwrite it. Returns the stop.
 */
export function startCloudSync(): () => void {
  let target: Target | null = null
  let run = 0
  let reconciled = false
  let unsubscribeDocument: (() => void) | null = null
  let retryTimer: ReturnType<typeof setTimeout> | undefined
  let pending: PendingPush | null = null
  let applying = false
  let valuesOf = useProfileStore.getState().activeProfileId
  // Local changes per document, so that a confirmation clears the marker only when nothing newer waits.
  const versions = new Map<string, number>()
  const versionOf = (of: Target) => versions.get(targetKey(of)) ?? 0

  const connect = async (): Promise<Connection | null> => {
    const db = await getFirebaseDb()
    return db === null ? null : { db, fns: await getFirestoreFns() }
  }
  const profileDocument = ({ db, fns }: Connection, of: Target) =>
    fns.doc(db, 'users', of.uid, 'profiles', of.profileId)

  /** Applies the document's values, except those changed here that it has not seen yet. */
  const apply = (data: DocumentData | undefined, keep: readonly SyncedSlice[]) => {
    const fields = readCloudFields(data)
    for (const slice of keep) delete fields[slice]
    const store = useAppStore.getState()
    applying = true
    try {
      if (fields.favorites !== undefined) store.setFavorites(fields.favorites)
      if (fields.darkMode !== undefined) store.setDarkMode(fields.darkMode)
      if (fields.lastPlayedChannel !== undefined) store.setLastPlayedChannel(fields.lastPlayedChannel)
      if (fields.savedPlaylists !== undefined) store.setSavedPlaylists(fields.savedPlaylists)
    } catch (error) {
      log.warn('Failed to store synced values:', error)
    } finally {
      applying = false
    }
  }

  /** Writes the four values; the marker goes once the service confirms and nothing newer waits. */
  const write = async (of: Target, fields: Partial<SyncedFields>, merge: boolean) => {
    const connection = await connect()
    if (connection === null) return
    const version = versionOf(of)
    const ref = profileDocument(connection, of)
    await (merge ? connection.fns.setDoc(ref, fields, { merge: true }) : connection.fns.setDoc(ref, fields))
    if (versionOf(of) === version && !sameTarget(pending?.target ?? null, of)) clearDirty(of.uid, of.profileId)
  }

  const retryLater = (attempt: () => void) => {
    clearTimeout(retryTimer)
    retryTimer = setTimeout(attempt, SYNC_RETRY_MS)
  }

  const push = (of: Target, fields: Partial<SyncedFields>) =>
    write(of, fields, true).catch((error: unknown) => {
      log.warn('Failed to sync profile:', error)
      // The marker stays; while this document is still served, the values of now go again.
      const again = run
      retryLater(() => {
        if (again === run && reconciled && isDirty(of.uid, of.profileId)) {
          void push(of, syncedFieldsOf(useAppStore.getState()))
        }
      })
    })

  const flush = async () => {
    if (pending === null) return
    const { target: of, fields, timer } = pending
    clearTimeout(timer)
    pending = null
    await push(of, fields)
  }

  /** The document's data, after the legacy copy for "default"; undefined when there is none. */
  const readDocument = async (connection: Connection, ref: DocumentReference, of: Target, live: () => boolean) => {
    const { fns, db } = connection
    const snapshot = await fns.getDoc(ref)
    if (snapshot.exists() || of.profileId !== DEFAULT_PROFILE_ID || !live()) return snapshot.data()
    const legacy = await fns.getDoc(fns.doc(db, 'users', of.uid))
    if (!legacy.exists() || !live()) return undefined
    await fns.setDoc(ref, legacy.data())
    return legacy.data()
  }

  const onSnapshot = (
    of: Target,
    snapshot: { exists(): boolean; data(): DocumentData | undefined; metadata: { hasPendingWrites: boolean } },
  ) => {
    // Own writes echo back; a value changed here and not yet confirmed is newer than the document's.
    if (snapshot.metadata.hasPendingWrites || !snapshot.exists()) return
    apply(snapshot.data(), dirtyFields(of.uid, of.profileId))
  }

  const reconcile = async (of: Target, myRun: number) => {
    const live = () => myRun === run
    try {
      const connection = await connect()
      if (connection === null || !live()) return
      const ref = profileDocument(connection, of)
      const data = await readDocument(connection, ref, of, live)
      if (!live()) return
      const dirty = dirtyFields(of.uid, of.profileId)
      if (data === undefined) {
        // No document yet: the device's values become it.
        await write(of, syncedFieldsOf(useAppStore.getState()), false)
      } else {
        // The document wins, except for values changed here that it has not seen: those go up.
        apply(data, dirty)
        if (dirty.length > 0) await write(of, syncedFieldsOf(useAppStore.getState(), dirty), true)
      }
      if (!live()) return
      reconciled = true
      unsubscribeDocument = connection.fns.onSnapshot(ref, (snapshot) => onSnapshot(of, snapshot))
    } catch (error) {
      log.warn('Failed to sync profile:', error)
      if (live()) retryLater(() => live() && void reconcile(of, myRun))
    }
  }

  const abandon = () => {
    run += 1
    reconciled = false
    clearTimeout(retryTimer)
    unsubscribeDocument?.()
    unsubscribeDocument = null
  }

  const serve = () => {
    const uid = useAuthStore.getState().user?.uid
    const next = uid ? { uid, profileId: useProfileStore.getState().activeProfileId } : null
    if (sameTarget(next, target) || (next === null && target === null)) return
    void flush()
    abandon()
    target = next
    if (target !== null) void reconcile(target, run)
  }

  const onLocalChange = (state: SyncedFields, previous: SyncedFields) => {
    const profileId = useProfileStore.getState().activeProfileId
    if (profileId !== valuesOf) {
      // The store has reloaded another profile's values: nothing changed.
      valuesOf = profileId
      return
    }
    if (applying) return
    // A value set again unchanged (a reloaded list naming the same last channel) is no change.
    const changed = SYNCED_SLICES.filter((slice) => !sameValue(state[slice], previous[slice]))
    const uid = useAuthStore.getState().user?.uid
    if (changed.length === 0 || !uid) return
    const of = { uid, profileId }
    markDirty(uid, profileId, changed)
    versions.set(targetKey(of), versionOf(of) + 1)
    if (!reconciled || !sameTarget(of, target)) return
    if (pending !== null) clearTimeout(pending.timer)
    pending = { target: of, fields: syncedFieldsOf(state), timer: setTimeout(() => void flush(), SYNC_DEBOUNCE_MS) }
  }

  const onPageHidden = () => {
    if (document.visibilityState === 'hidden') void flush()
  }
  const flushNow = () => void flush()

  const stops = [
    useAppStore.subscribe(onLocalChange),
    useProfileStore.subscribe(serve),
    useAuthStore.subscribe(serve),
    beforeSignOut(flush),
  ]
  document.addEventListener('visibilitychange', onPageHidden)
  window.addEventListener('pagehide', flushNow)
  serve()

  return () => {
    for (const stop of stops) stop()
    document.removeEventListener('visibilitychange', onPageHidden)
    window.removeEventListener('pagehide', flushNow)
    if (pending !== null) clearTimeout(pending.timer)
    pending = null
    abandon()
  }
}
