import { CalendarDays } from 'lucide-react'
import { BackButton } from '@/components/ui/back-button'
import { IconButton } from '@/components/ui/icon-button'
import { ThemeToggle } from '@/components/ui/theme-toggle'
import { AccountMenu } from '@/features/account'
import { PRODUCT_NAME, PRODUCT_TAGLINE } from '@/lib/brand'
import type { LayoutDensity } from '@/features/app-state'

export interface HeaderProps {
  darkMode: boolean
  onToggleDarkMode: () => void
  layoutDensity: LayoutDensity
  onToggleLayoutDensity: () => void
  onOpenGuide: () => void
  guideAvailable: boolean
  onOpenParentalSettings: () => void
  onOpenProfileSwitcher: () => void
  showAdminControls: boolean
  onBack?: () => void
  title?: string
}

export function Header(props: HeaderProps) {
  const { title, onBack, showAdminControls } = props
  return (
    <header className="glass-sm sticky top-0 z-10 flex shrink-0 items-center justify-between gap-4 border-x-0 border-t-0 px-5 py-3">
      <div className="flex min-w-0 items-center gap-3">
        {onBack && <BackButton label="Back to Home" onClick={onBack} />}
        <img src="/logo.png" alt="" width={44} height={44} className="size-11 shrink-0 rounded-xl" />
        <div className="flex min-w-0 flex-col">
          <h1 className="truncate text-lg leading-tight font-bold tracking-tight text-custom-primary">
            {title ?? PRODUCT_NAME}
          </h1>
          {title === undefined && (
            <span className="text-[10px] font-semibold tracking-[0.2em] text-custom-secondary uppercase">
              {PRODUCT_TAGLINE}
            </span>
          )}
        </div>
      </div>
      <div className="flex shrink-0 items-center gap-2">
        <AccountMenu
          onOpenProfileSwitcher={props.onOpenProfileSwitcher}
          onOpenParentalSettings={showAdminControls ? props.onOpenParentalSettings : undefined}
          layoutDensity={props.layoutDensity}
          onToggleLayoutDensity={props.onToggleLayoutDensity}
        />
        {props.guideAvailable && (
          <IconButton label="Open TV guide" onClick={props.onOpenGuide}>
            <CalendarDays size={18} />
          </IconButton>
        )}
        <ThemeToggle darkMode={props.darkMode} onToggle={props.onToggleDarkMode} />
      </div>
    </header>
  )
}
