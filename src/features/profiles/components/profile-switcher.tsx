import * as Dialog from '@radix-ui/react-dialog'
import { useProfileStore } from '@/features/profiles'

export interface ProfileSwitcherProps {
  open: boolean
  onOpenChange: (open: boolean) => void
}

// Stand-in until the profile switcher lands: picking a profile switches to it and closes.
export function ProfileSwitcher({ open, onOpenChange }: ProfileSwitcherProps) {
  const profiles = useProfileStore((state) => state.profiles)
  const switchProfile = useProfileStore((state) => state.switchProfile)
  return (
    <Dialog.Root open={open} onOpenChange={onOpenChange}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 bg-black/60" />
        <Dialog.Content
          className="glass fixed top-1/2 left-1/2 -translate-1/2 rounded-2xl p-6"
          aria-describedby={undefined}
        >
          <Dialog.Title className="text-lg font-semibold">Who&apos;s watching?</Dialog.Title>
          <ul className="mt-4 flex flex-col gap-1">
            {profiles.map((profile) => (
              <li key={profile.id}>
                <button
                  type="button"
                  className="channel-item w-full rounded-lg px-3 py-2 text-left"
                  onClick={() => {
                    switchProfile(profile.id)
                    onOpenChange(false)
                  }}
                >
                  {profile.name}
                </button>
              </li>
            ))}
          </ul>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  )
}
