import { readText, removeKey, writeText } from '@/lib/storage'
import { profileScopedKey } from '@/lib/storage-keys'

// Which account a profile owes a push to: set by a local change made while signed in, cleared
// when the server confirms the write. It outlives a reload, so an older document never wins.
const SUFFIX = 'cloudSyncPending'

export function isDirty(uid: string, profileId: string): boolean {
  return readText(profileScopedKey(profileId, SUFFIX)) === uid
}

export function markDirty(uid: string, profileId: string): void {
  try {
    writeText(profileScopedKey(profileId, SUFFIX), uid)
  } catch (error) {
    console.warn('Failed to remember an unsynced change:', error)
  }
}

export function clearDirty(uid: string, profileId: string): void {
  if (isDirty(uid, profileId)) removeKey(profileScopedKey(profileId, SUFFIX))
}
