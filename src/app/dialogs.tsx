import { ParentalLockSettings } from '@/features/parental'
import { ParentalPinModal } from '@/features/parental'
import { EpgGuideModal } from '@/features/guide'
import { guardedSelectChannel, handlePlayCatchup, handleUnlocked } from '@/features/playback'
import { ProfileSwitcher } from '@/features/profile-switcher'
import type { AppController } from './hooks/use-controller'

/** The four dialogs, mounted for the controller's whole life. */
export function Dialogs({ controller }: { controller: AppController }) {
  const { navigation: nav } = controller
  return (
    <>
      <EpgGuideModal
        channels={controller.channels}
        open={nav.guideOpen}
        onOpenChange={nav.dialog('guideOpen')}
        onSelectChannel={guardedSelectChannel}
        epgVersion={controller.epgVersion}
        xtreamCredentials={controller.playlist.xtreamCredentials}
        onPlayCatchup={handlePlayCatchup}
      />
      <ParentalPinModal open={nav.pinModalOpen} onOpenChange={nav.dialog('pinModalOpen')} onUnlocked={handleUnlocked} />
      <ParentalLockSettings
        open={nav.parentalSettingsOpen}
        onOpenChange={nav.dialog('parentalSettingsOpen')}
        liveGroups={controller.liveGroups}
        vodCategories={controller.lockableVodCategories}
      />
      <ProfileSwitcher open={nav.profileSwitcherOpen} onOpenChange={nav.dialog('profileSwitcherOpen')} />
    </>
  )
}
