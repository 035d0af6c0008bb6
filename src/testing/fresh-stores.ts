import { vi } from 'vitest'

// Loads the stores as a new page start would: fresh module instances over the current storage.
export async function freshStores() {
  vi.resetModules()
  // The store modules themselves, not the feature faces: a face also loads its screens.
  const { useProfileStore } = await import('@/features/profiles/store')
  const { useAppStore } = await import('@/features/app-state/store')
  const { useParentalStore } = await import('@/features/parental/store')
  const { profileKey } = await import('@/features/profiles/profile-storage')
  return { useProfileStore, useAppStore, useParentalStore, profileKey }
}

export function storedEntries(): Record<string, string> {
  return Object.fromEntries(Object.keys(localStorage).map((key) => [key, localStorage.getItem(key) ?? '']))
}

export function refuseStorageWrites() {
  return vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
    throw new DOMException('The quota has been exceeded.', 'QuotaExceededError')
  })
}
