import { useEffect } from 'react'
import * as Tabs from '@radix-ui/react-tabs'
import { Dialog } from '@/components/ui/dialog'
import { useAuthStore } from '../store'
import { EmailPasswordForm, type AuthMode } from './email-password-form'

interface AuthModalProps {
  open: boolean
  onOpenChange: (open: boolean) => void
}

const TABS: ReadonlyArray<readonly [AuthMode, string]> = [
  ['signin', 'Sign in'],
  ['signup', 'Sign up'],
]

const TAB_LOOK = 'tab flex-1 px-3 py-1.5 text-sm'

export function AuthModal({ open, onOpenChange }: AuthModalProps) {
  const signedIn = useAuthStore((state) => state.user !== null)

  const handleOpenChange = (next: boolean) => {
    if (!next) useAuthStore.getState().clearAuthError()
    onOpenChange(next)
  }

  // A sign-in, wherever it came from, ends the dialog.
  useEffect(() => {
    if (open && signedIn) handleOpenChange(false)
  })

  return (
    <Dialog open={open} onOpenChange={handleOpenChange} title="Sign in to sync" className="gap-4">
      {/* Only the shown tab's form exists: changing tabs starts the other one empty. */}
      <Tabs.Root defaultValue="signin" onValueChange={() => useAuthStore.getState().clearAuthError()}>
        <Tabs.List aria-label="Account" className="tab-container mb-4">
          {TABS.map(([mode, title]) => (
            <Tabs.Trigger key={mode} value={mode} className={TAB_LOOK}>
              <span>{title}</span>
            </Tabs.Trigger>
          ))}
        </Tabs.List>
        {TABS.map(([mode]) => (
          <Tabs.Content key={mode} value={mode}>
            <EmailPasswordForm mode={mode} />
          </Tabs.Content>
        ))}
      </Tabs.Root>
    </Dialog>
  )
}
