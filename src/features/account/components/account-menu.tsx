import type { LayoutDensity } from '@/features/app-state'

export interface AccountMenuProps {
  onOpenProfileSwitcher?: () => void
  onOpenParentalSettings?: () => void
  layoutDensity?: LayoutDensity
  onToggleLayoutDensity?: () => void
}

// Stand-in until sign-in lands: without an account service there is nothing to offer.
export function AccountMenu(_props: AccountMenuProps) {
  return null
}
