import { useAppStore } from '@/features/app-state'
import { reloadProfiles } from '@/features/profiles'
import { PRODUCT_NAME } from '@/lib/brand'
import type { BackupRestore } from '@/lib/storage-backup'

/**
 * Brings the stores in line with keys put back from the backup copy (they read local storage
 * before the copy was compared), and says on screen what happened; null when nothing did.
 */
export function applyStorageRestore(restore: BackupRestore): string | null {
  if ('failure' in restore) {
    return restore.lost
      ? `Your saved playlists and settings could not be read. ${PRODUCT_NAME} started with none.`
      : null
  }
  if (restore.restored.length === 0) return null
  reloadProfiles()
  useAppStore.getState().reloadForProfile()
  return 'Local storage could not be read, so your profiles, saved playlists and last source were restored from the backup copy.'
}
