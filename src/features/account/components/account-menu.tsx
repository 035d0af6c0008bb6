import { useState } from 'react'
import * as DropdownMenu from '@radix-ui/react-dropdown-menu'
import { CircleUserRound, UserRound } from 'lucide-react'
import { IconButton } from '@/components/ui/icon-button'
import type { LayoutDensity } from '@/features/app-state'
import { useAuthStore } from '../store'
import { AuthModal } from './auth-modal'

export interface AccountMenuProps {
  onOpenProfileSwitcher?: () => void
  onOpenParentalSettings?: () => void
  layoutDensity?: LayoutDensity
  onToggleLayoutDensity?: () => void
}

const MENU_ITEM = 'dropdown-menu-item flex items-center gap-2.5 px-3 py-2'
const SEPARATOR = 'my-1 h-px bg-hairline'

function AccountDropdown(props: AccountMenuProps & { email: string | null }) {
  const { onOpenProfileSwitcher, onOpenParentalSettings, onToggleLayoutDensity } = props
  const hasActions = Boolean(onOpenProfileSwitcher || onOpenParentalSettings || onToggleLayoutDensity)
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger aria-label="Account menu" title="Account menu" className="icon-btn size-10 shrink-0">
        <CircleUserRound size={18} fill="currentColor" fillOpacity={0.25} />
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content align="end" sideOffset={6} className="dropdown-menu-content text-custom-primary">
          <DropdownMenu.Label className="px-3 py-2 text-sm text-custom-secondary">{props.email}</DropdownMenu.Label>
          {hasActions && <DropdownMenu.Separator className={SEPARATOR} />}
          {onOpenProfileSwitcher && (
            <DropdownMenu.Item className={MENU_ITEM} onSelect={onOpenProfileSwitcher}>
              Switch profile
            </DropdownMenu.Item>
          )}
          {onOpenParentalSettings && (
            <DropdownMenu.Item className={MENU_ITEM} onSelect={onOpenParentalSettings}>
              Parental controls
            </DropdownMenu.Item>
          )}
          {onToggleLayoutDensity && (
            <DropdownMenu.Item className={MENU_ITEM} onSelect={onToggleLayoutDensity}>
              {props.layoutDensity === 'compact' ? 'Comfortable layout' : 'Compact layout'}
            </DropdownMenu.Item>
          )}
          <DropdownMenu.Separator className={SEPARATOR} />
          <DropdownMenu.Item className={MENU_ITEM} onSelect={() => void useAuthStore.getState().signOutUser()}>
            Sign out
          </DropdownMenu.Item>
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  )
}

export function AccountMenu(props: AccountMenuProps) {
  const authLoading = useAuthStore((state) => state.authLoading)
  const user = useAuthStore((state) => state.user)
  const signOutError = useAuthStore((state) => state.signOutError)
  const [signInOpen, setSignInOpen] = useState(false)

  if (authLoading) return null
  return (
    <>
      {user === null ? (
        <IconButton label="Sign in" onClick={() => setSignInOpen(true)}>
          <UserRound size={18} />
        </IconButton>
      ) : (
        <>
          {signOutError !== null && (
            <span role="alert" className="max-w-56 truncate text-xs text-invalid" title={signOutError}>
              {signOutError}
            </span>
          )}
          <AccountDropdown {...props} email={user.email} />
        </>
      )}
      {/* Mounted whichever way: it closes itself on a sign-in, so a later sign-out does not reopen it. */}
      <AuthModal open={signInOpen} onOpenChange={setSignInOpen} />
    </>
  )
}
