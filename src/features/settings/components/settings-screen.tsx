import { ScreenStandIn } from '@/components/ui/screen-stand-in'
import type { LayoutDensity, TimeFormat } from '@/features/app-state'
import type { UpdateState } from '@/features/updater'

export interface SettingsScreenProps {
  onBack: () => void
  darkMode: boolean
  onToggleDarkMode: () => void
  layoutDensity: LayoutDensity
  onToggleLayoutDensity: () => void
  timeFormat: TimeFormat
  onSetTimeFormat: (format: TimeFormat) => void
  onOpenProfileSwitcher: () => void
  onOpenParentalSettings: () => void
  onOpenAddPlaylist: () => void
  onClearWatchProgress: () => void
  showAdminControls: boolean
  updateState: UpdateState
  onCheckForUpdates: () => void
  onInstallUpdate: () => void
}

// Stand-in until the Settings screen lands.
export function SettingsScreen({
  onBack,
  onOpenAddPlaylist,
  showAdminControls,
  onOpenParentalSettings,
  onOpenProfileSwitcher,
}: SettingsScreenProps) {
  return (
    <ScreenStandIn title="Settings" onBack={onBack}>
      <button type="button" className="btn-ghost self-start rounded-lg px-3 py-1" onClick={onOpenAddPlaylist}>
        Manage
      </button>
      {showAdminControls && (
        <>
          <button type="button" className="btn-ghost self-start rounded-lg px-3 py-1" onClick={onOpenProfileSwitcher}>
            Profiles
          </button>
          <button type="button" className="btn-ghost self-start rounded-lg px-3 py-1" onClick={onOpenParentalSettings}>
            Parental controls
          </button>
        </>
      )}
    </ScreenStandIn>
  )
}
