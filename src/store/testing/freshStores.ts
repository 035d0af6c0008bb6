import { vi } from 'vitest'

// Loads the stores as a new page start would: fresh module instances over the current storage.
export async function freshStores() {
  vi.resetModules()
  const { useProfileStore } = await import('../useProfileStore')
  const { useAppStore } = await import('../useAppStore')
  const { useParentalStore } = await import('../useParentalStore')
  const { profileKey } = await import('../../lib/profileStorage')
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
