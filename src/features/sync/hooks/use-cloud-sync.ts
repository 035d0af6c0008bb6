import { useEffect } from 'react'
import { startCloudSync } from '../cloud-sync'

/** Mirrors the active profile's synced values to the signed-in account, for the page's life. */
export function useCloudSync(): void {
  useEffect(() => startCloudSync(), [])
}
