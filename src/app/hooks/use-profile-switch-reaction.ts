import { useEffect } from 'react'
import { useAppStore } from '@/features/app-state'
import { useProfileStore } from '@/features/profiles'
import { setDialogOpen, showScreen } from '@/features/navigation'

/**
 * After a switch of the active profile (its stores, the parental lock included, have already
 * reloaded): nothing plays and the home screen shows. The loaded list, guide and catalogues stay;
 * what the screens show of them passes the new profile's lock, and a PIN prompt opened for the
 * profile before goes.
 */
export function reactToProfileSwitch(): void {
  useAppStore.getState().selectChannel('', '', '')
  setDialogOpen('pinModalOpen', false)
  showScreen('home')
}

export function useProfileSwitchReaction(): void {
  useEffect(
    () =>
      useProfileStore.subscribe((state, previous) => {
        if (state.activeProfileId !== previous.activeProfileId) reactToProfileSwitch()
      }),
    [],
  )
}
