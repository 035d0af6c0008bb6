import { useState, type ReactNode } from 'react'
import { Lock, LockOpen } from 'lucide-react'
import { Dialog } from '@/components/ui/dialog'
import { isLockEnforced } from '@/domain/parental-lock'
import { useParentalStore } from '../store'
import { ParentalPinModal } from './parental-pin-modal'
import { PinManager } from './pin-manager'

interface ParentalLockSettingsProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  liveGroups: string[]
  vodCategories: { id: string; name: string }[]
}

interface LockRowProps {
  label: string
  locked: boolean
  disabled: boolean
  onToggle: () => void
}

function LockRow({ label, locked, disabled, onToggle }: LockRowProps) {
  const Icon = locked ? Lock : LockOpen
  return (
    <button
      type="button"
      disabled={disabled}
      aria-pressed={locked}
      onClick={onToggle}
      className="flex w-full items-center justify-between rounded-lg px-3 py-2 text-left text-sm hover:bg-fill-subtle disabled:opacity-50 disabled:hover:bg-transparent"
    >
      <span className="truncate">{label}</span>
      <Icon
        size={16}
        aria-label={locked ? 'Locked' : 'Unlocked'}
        className={locked ? 'text-primary' : 'text-custom-secondary'}
      />
    </button>
  )
}

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-1">
      <h3 className="mb-1 text-xs font-semibold tracking-wide text-custom-secondary uppercase">{title}</h3>
      {children}
    </section>
  )
}

export function ParentalLockSettings({ open, onOpenChange, liveGroups, vodCategories }: ParentalLockSettingsProps) {
  const pinHash = useParentalStore((state) => state.pinHash)
  const isUnlocked = useParentalStore((state) => state.isUnlocked)
  const lockedGroups = useParentalStore((state) => state.lockedGroups)
  const lockedVodCategories = useParentalStore((state) => state.lockedVodCategories)
  const toggleLockedGroup = useParentalStore((state) => state.toggleLockedGroup)
  const toggleLockedVodCategory = useParentalStore((state) => state.toggleLockedVodCategory)
  // A toggle waiting for the PIN: while the lock is in force, changing it needs the PIN too.
  const [pendingToggle, setPendingToggle] = useState<(() => void) | null>(null)

  const hasPin = pinHash !== null
  const guarded = (toggle: () => void) => {
    if (isLockEnforced({ pinHash, isUnlocked })) setPendingToggle(() => toggle)
    else toggle()
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange} title="Parental Controls" className="custom-scrollbar gap-5">
      <PinManager />
      {!hasPin && <p className="text-sm text-custom-secondary">Set a PIN above to start locking categories.</p>}
      {liveGroups.length > 0 && (
        <Section title="Live TV Categories">
          {liveGroups.map((name) => (
            <LockRow
              key={name}
              label={name}
              locked={lockedGroups.includes(name)}
              disabled={!hasPin}
              onToggle={() => guarded(() => toggleLockedGroup(name))}
            />
          ))}
        </Section>
      )}
      {vodCategories.length > 0 && (
        <Section title="Movie & Series Categories">
          {vodCategories.map((category) => (
            <LockRow
              key={category.id}
              label={category.name}
              locked={lockedVodCategories.includes(category.id)}
              disabled={!hasPin}
              onToggle={() => guarded(() => toggleLockedVodCategory(category.id))}
            />
          ))}
        </Section>
      )}
      <ParentalPinModal
        open={pendingToggle !== null}
        onOpenChange={(next) => !next && setPendingToggle(null)}
        onUnlocked={() => pendingToggle?.()}
      />
    </Dialog>
  )
}
