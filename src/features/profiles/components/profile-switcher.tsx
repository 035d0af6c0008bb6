import { Dialog } from '@/components/ui/dialog'
import { useProfileStore } from '../store'

export interface ProfileSwitcherProps {
  open: boolean
  onOpenChange: (open: boolean) => void
}

// Stand-in until the profile switcher lands: picking a profile switches to it and closes.
export function ProfileSwitcher({ open, onOpenChange }: ProfileSwitcherProps) {
  const profiles = useProfileStore((state) => state.profiles)
  const switchProfile = useProfileStore((state) => state.switchProfile)
  return (
    <Dialog className="gap-5" open={open} onOpenChange={onOpenChange} title="Who’s watching?">
      <ul className="flex flex-col gap-1">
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
    </Dialog>
  )
}
