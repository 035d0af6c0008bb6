import { useProfileStore } from './store'
import { profileScopedKey } from '@/lib/storage-keys'

export function getActiveProfileId(): string {
  return useProfileStore.getState().activeProfileId
}

// Built anew at every access, so a read or write always addresses the profile active now.
export function profileKey(suffix: string): string {
  return profileScopedKey(getActiveProfileId(), suffix)
}
