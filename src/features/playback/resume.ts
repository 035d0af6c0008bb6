import { useAppStore } from '@/features/app-state'
import { useProfileStore } from '@/features/profiles'

export type ProgressReport = (currentTime: number, duration: number) => void

/**
 * The player's resume reports for one item, bound to its id and profile when it starts. A report
 * that arrives after the item changed (the final one of an episode) still lands on its own item;
 * one that arrives after a profile switch is dropped, since the store writes only the active
 * profile and the earlier reports already hold the position.
 */
export function vodProgressReporter(id: string, profileId: string): ProgressReport {
  return (currentTime, duration) => {
    if (!id || useProfileStore.getState().activeProfileId !== profileId) return
    useAppStore.getState().setVodProgress(id, currentTime, duration)
  }
}
