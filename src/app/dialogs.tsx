import { ParentalLockSettings } from '@/features/parental'
import { ParentalPinModal } from '@/features/parental'
import { EpgGuideModal } from '@/features/guide'
import { guardedSelectChannel, handlePlayCatchup, handleUnlocked } from '@/features/playback'
import { ProfileSwitcher } from '@/features/profile-switcher'
import type { Controller } from './hooks/use-controller'

/** The four dialogs, mounted for the controller's whole life. */
export function Dialogs({ c }: { c: Controller }) {
  const { navigation: nav } = c
  return (
    <>
      <EpgGuideModal
        channels={c.channels}
        open={nav.guideOpen}
        onOpenChange={nav.dialog('guideOpen')}
        onSelectChannel={guardedSelectChannel}
        epgVersion={c.epgVersion}
        xtreamCredentials={c.playlist.xtreamCredentials}
        onPlayCatchup={handlePlayCatchup}
      />
      <ParentalPinModal open={nav.pinModalOpen} onOpenChange={nav.dialog('pinModalOpen')} onUnlocked={handleUnlocked} />
      <ParentalLockSettings
        open={nav.parentalSettingsOpen}
        onOpenChange={nav.dialog('parentalSettingsOpen')}
        liveGroups={c.liveGroups}
        vodCategories={c.lockableVodCategories}
      />
      <ProfileSwitcher open={nav.profileSwitcherOpen} onOpenChange={nav.dialog('profileSwitcherOpen')} />
    </>
  )
}
