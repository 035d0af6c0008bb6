import { isLockEnforced } from '@/domain/parental-lock'
import { useAppStore } from '@/features/app-state'
import { useParentalStore } from '@/features/parental'
import { useProfileStore } from '@/features/profiles'
import { AVATAR_COLORS } from '@/domain/profile'

interface PlaceholderHomeProps {
  onOpenParentalSettings: () => void
  onOpenLockedItem: () => void
}

// A stand-in home screen that exercises profiles, theme and parental lock until the real screens exist.
export function PlaceholderHome({ onOpenParentalSettings, onOpenLockedItem }: PlaceholderHomeProps) {
  const profiles = useProfileStore((state) => state.profiles)
  const activeProfileId = useProfileStore((state) => state.activeProfileId)
  const { createProfile, switchProfile } = useProfileStore.getState()
  const darkMode = useAppStore((state) => state.darkMode)
  const setDarkMode = useAppStore((state) => state.setDarkMode)
  const locked = useParentalStore((state) => isLockEnforced(state))

  return (
    <main className="desktop-screen-panel flex flex-col gap-6 overflow-y-auto p-8">
      <section className="glass flex flex-col gap-3 rounded-2xl p-5">
        <h2 className="text-lg font-semibold">Profiles</h2>
        <ul className="flex flex-col gap-1">
          {profiles.map((profile) => (
            <li key={profile.id}>
              <button
                type="button"
                aria-current={profile.id === activeProfileId}
                onClick={() => switchProfile(profile.id)}
                className="channel-item flex w-full items-center gap-3 rounded-lg px-3 py-2 text-left aria-[current=true]:bg-accent-wash"
              >
                <span className="size-6 rounded-full" style={{ backgroundColor: profile.avatarColor }} />
                <span>{profile.name}</span>
                {profile.isKids && <span className="text-xs text-custom-secondary">Kids</span>}
              </button>
            </li>
          ))}
        </ul>
        <button
          type="button"
          className="btn-ghost self-start rounded-lg px-4 py-2 text-sm"
          onClick={() =>
            createProfile(
              `Profile ${profiles.length + 1}`,
              false,
              AVATAR_COLORS[profiles.length % AVATAR_COLORS.length],
            )
          }
        >
          Add profile
        </button>
      </section>
      <section className="glass flex flex-wrap items-center gap-3 rounded-2xl p-5">
        <button type="button" className="btn-ghost rounded-lg px-4 py-2 text-sm" onClick={() => setDarkMode(!darkMode)}>
          {darkMode ? 'Light theme' : 'Dark theme'}
        </button>
        <button type="button" className="btn-ghost rounded-lg px-4 py-2 text-sm" onClick={onOpenParentalSettings}>
          Parental controls
        </button>
        <button type="button" className="btn-ghost rounded-lg px-4 py-2 text-sm" onClick={onOpenLockedItem}>
          Open locked item
        </button>
        <span data-testid="lock-state" className="text-sm text-custom-secondary">
          {locked ? 'Locked' : 'Unlocked'}
        </span>
      </section>
    </main>
  )
}
