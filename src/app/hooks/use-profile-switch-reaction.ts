import { useEffect } from 'react'
import { useProfileStore } from '@/features/profiles'
import { setDialogOpen, showScreen } from '@/features/navigation'
import { rearmRestore, unloadPlaylist } from '@/features/sources'

/**
 * After a switch of the active profile (its stores have already reloaded): nothing plays, the
 * playlist of the profile before is put away (its cache stays), the new profile's own source may
 * be restored, and the home screen shows. A Kids profile never keeps the list loaded for another
 * profile, whose locks no longer apply.
 */
export function reactToProfileSwitch(): void {
  unloadPlaylist()
  rearmRestore()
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
