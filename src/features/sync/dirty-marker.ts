import { z } from 'zod'
import { readStored, removeKey, writeJson } from '@/lib/storage'
import { profileScopedKey } from '@/lib/storage-keys'
import { SYNCED_SLICES, type SyncedSlice } from './cloud-document'
import { log } from '@/lib/log'

// Which of a profile's synced values it owes an account a push of: set by a local change made
// while signed in, cleared when the server confirms the write. It outlives a reload, so an older
// document never overwrites those values; the others still follow the document.
const SUFFIX = 'cloudSyncPending'

const MarkerSchema = z.object({ uid: z.string(), fields: z.array(z.enum(SYNCED_SLICES)) }).nullable()

const read = (profileId: string) => readStored(profileScopedKey(profileId, SUFFIX), MarkerSchema, null)

/** The values changed here that the account's document has not confirmed yet. */
export function dirtyFields(uid: string, profileId: string): SyncedSlice[] {
  const marker = read(profileId)
  return marker?.uid === uid ? marker.fields : []
}

export function isDirty(uid: string, profileId: string): boolean {
  return dirtyFields(uid, profileId).length > 0
}

export function markDirty(uid: string, profileId: string, fields: readonly SyncedSlice[]): void {
  const known = dirtyFields(uid, profileId)
  try {
    writeJson(profileScopedKey(profileId, SUFFIX), { uid, fields: [...new Set([...known, ...fields])] })
  } catch (error) {
    log.warn('Failed to remember an unsynced change:', error)
  }
}

export function clearDirty(uid: string, profileId: string): void {
  if (isDirty(uid, profileId)) removeKey(profileScopedKey(profileId, SUFFIX))
}
