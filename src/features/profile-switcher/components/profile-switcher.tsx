import { useState } from 'react'
import { Dialog } from '@/components/ui/dialog'
import type { Profile } from '@/domain/profile'
import { useParentalStore } from '@/features/parental'
import { useProfileStore } from '@/features/profiles'
import { DeleteConfirmation } from './delete-confirmation'
import { PinPrompt } from './pin-prompt'
import { ProfileEditor } from './profile-editor'
import { ProfileList } from './profile-list'

export interface ProfileSwitcherProps {
  open: boolean
  onOpenChange: (open: boolean) => void
}

/** What waits behind the Kids profile's PIN. */
type Guarded =
  | { kind: 'switch'; profileId: string }
  | { kind: 'create' }
  | { kind: 'edit'; profile: Profile }
  | { kind: 'delete'; profile: Profile }

type Mode =
  | { kind: 'list' }
  | { kind: 'create' }
  | { kind: 'edit'; profile: Profile }
  | { kind: 'confirm-pin'; then: Guarded }
  | { kind: 'confirm-delete'; profile: Profile }

const LIST: Mode = { kind: 'list' }

const TITLES: Record<Mode['kind'], string> = {
  list: 'Who’s Watching?',
  create: 'New Profile',
  edit: 'Edit Profile',
  'confirm-pin': 'Enter PIN',
  'confirm-delete': 'Delete Profile',
}

export function ProfileSwitcher({ open, onOpenChange }: ProfileSwitcherProps) {
  const profiles = useProfileStore((state) => state.profiles)
  const activeProfileId = useProfileStore((state) => state.activeProfileId)
  const pinHash = useParentalStore((state) => state.pinHash)
  const [mode, setMode] = useState<Mode>(LIST)
  // The PIN, once proven in this opening, lets the other guarded actions through.
  const [pinProven, setPinProven] = useState(false)

  // A Kids profile with a PIN can be neither left nor changed (nor any other profile) without it.
  const kidsLocked = pinHash !== null && (profiles.find((profile) => profile.id === activeProfileId)?.isKids ?? false)

  const reset = () => {
    setMode(LIST)
    setPinProven(false)
  }
  // However the dialog closes, the next opening starts afresh.
  const [wasOpen, setWasOpen] = useState(open)
  if (open !== wasOpen) {
    setWasOpen(open)
    if (!open) reset()
  }

  const handleOpenChange = (next: boolean) => {
    if (!next) reset()
    onOpenChange(next)
  }

  const run = (action: Guarded) => {
    const store = useProfileStore.getState()
    if (action.kind === 'switch') {
      store.switchProfile(action.profileId)
      handleOpenChange(false)
    } else if (action.kind === 'delete') {
      setMode({ kind: 'confirm-delete', profile: action.profile })
    } else {
      setMode(action)
    }
  }

  const guarded = (action: Guarded) =>
    kidsLocked && !pinProven ? setMode({ kind: 'confirm-pin', then: action }) : run(action)

  const select = (profile: Profile) =>
    profile.id === activeProfileId ? handleOpenChange(false) : guarded({ kind: 'switch', profileId: profile.id })

  const verify = async (then: Guarded, pin: string) => {
    if (!(await useParentalStore.getState().verifyPin(pin))) return false
    setPinProven(true)
    run(then)
    return true
  }

  return (
    <Dialog className="gap-5" open={open} onOpenChange={handleOpenChange} title={TITLES[mode.kind]}>
      {mode.kind === 'list' && (
        <ProfileList
          profiles={profiles}
          activeProfileId={activeProfileId}
          onSelect={select}
          onEdit={(profile) => guarded({ kind: 'edit', profile })}
          onDelete={(profile) => guarded({ kind: 'delete', profile })}
          onAdd={() => guarded({ kind: 'create' })}
        />
      )}
      {mode.kind === 'create' && (
        <ProfileEditor
          submitLabel="Create"
          onSubmit={(name, isKids, avatarColor) => {
            useProfileStore.getState().createProfile(name, isKids, avatarColor)
            setMode(LIST)
          }}
          onCancel={() => setMode(LIST)}
        />
      )}
      {mode.kind === 'edit' && (
        <ProfileEditor
          initialName={mode.profile.name}
          initialIsKids={mode.profile.isKids}
          initialAvatarColor={mode.profile.avatarColor}
          submitLabel="Save"
          onSubmit={(name, isKids, avatarColor) => {
            useProfileStore.getState().updateProfile(mode.profile.id, { name, isKids, avatarColor })
            setMode(LIST)
          }}
          onCancel={() => setMode(LIST)}
        />
      )}
      {mode.kind === 'confirm-pin' && (
        <PinPrompt
          text={
            mode.then.kind === 'switch'
              ? "Enter this Kids profile's PIN to switch away from it."
              : "Enter this Kids profile's PIN to change profiles."
          }
          submitLabel={mode.then.kind === 'switch' ? 'Unlock & Switch' : 'Unlock'}
          onSubmit={(pin) => verify(mode.then, pin)}
          onCancel={() => setMode(LIST)}
        />
      )}
      {mode.kind === 'confirm-delete' && (
        <DeleteConfirmation
          profile={mode.profile}
          onConfirm={() => {
            useProfileStore.getState().deleteProfile(mode.profile.id)
            setMode(LIST)
          }}
          onCancel={() => setMode(LIST)}
        />
      )}
    </Dialog>
  )
}
