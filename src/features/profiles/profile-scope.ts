import { removeKey, writeJson, writeText } from '@/lib/storage'
import { profileScopedKey } from '@/lib/storage-keys'
import { useProfileStore } from './store'

/**
 * What a per-profile store shares: the profile whose values it holds (its owner), the keys of
 * that profile, and a reload inside every switch of the active profile, so no action can ever
 * mix two profiles' data. The writes throw when storage refuses them; a store writes first and
 * sets its state after, so a refused write leaves the state as it was.
 */
export interface ProfileScope {
  /** The profile whose values the store holds now. */
  readonly ownerId: string
  /** Makes the active profile the owner and returns its id; a store's reloadForProfile starts here. */
  adoptActiveProfile(): string
  key(suffix: string, profileId?: string): string
  writeJson(suffix: string, value: unknown, profileId?: string): void
  writeText(suffix: string, text: string): void
  /** Writes the value, or removes the key while the value is null. */
  writeOrRemove(suffix: string, value: unknown): void
  remove(suffix: string): void
}

const activeProfileId = () => useProfileStore.getState().activeProfileId

export function createProfileScope(reloadForProfile: () => void): ProfileScope {
  let ownerId = activeProfileId()
  useProfileStore.subscribe((state, previous) => {
    if (state.activeProfileId !== previous.activeProfileId) reloadForProfile()
  })
  const key = (suffix: string, profileId = ownerId) => profileScopedKey(profileId, suffix)
  return {
    get ownerId() {
      return ownerId
    },
    adoptActiveProfile: () => (ownerId = activeProfileId()),
    key,
    writeJson: (suffix, value, profileId) => writeJson(key(suffix, profileId), value),
    writeText: (suffix, text) => writeText(key(suffix), text),
    writeOrRemove: (suffix, value) => (value === null ? removeKey(key(suffix)) : writeJson(key(suffix), value)),
    remove: (suffix) => removeKey(key(suffix)),
  }
}
