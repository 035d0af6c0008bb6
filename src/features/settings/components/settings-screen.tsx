import * as Tabs from '@radix-ui/react-tabs'
import { Check, Clock, History, LayoutGrid, ListVideo, Moon, ShieldCheck, Sun, Users } from 'lucide-react'
import { useState } from 'react'
import { ScreenHeading } from '@/components/ui/screen-heading'
import { PRODUCT_NAME } from '@/lib/brand'
import { FRONTEND_VERSION } from '@/lib/frontend-version'
import type { LayoutDensity, TimeFormat } from '@/features/app-state'
import type { UpdateState } from '@/features/updater'
import { SettingsButton, SettingsRow, SettingsSection } from './settings-row'
import { UpdateRow } from './update-row'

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

const TIME_FORMATS: TimeFormat[] = ['12h', '24h']
const ICON = 'text-custom-secondary'

export function SettingsScreen(props: SettingsScreenProps) {
  const { darkMode, layoutDensity, timeFormat } = props
  // Only for as long as the screen is open.
  const [cleared, setCleared] = useState(false)

  return (
    <main className="custom-scrollbar min-h-0 flex-1 overflow-y-auto">
      <div className="desktop-screen-panel flex flex-col gap-6 px-6 py-8">
        <ScreenHeading title="Settings" backLabel="Back to Home" onBack={props.onBack} />
        <div className="grid grid-cols-1 gap-4 lg:grid-cols-2">
          <SettingsSection title="Appearance">
            <SettingsRow
              icon={darkMode ? Sun : Moon}
              iconClassName={ICON}
              label="Dark mode"
              description="Switch between light and dark theme"
            >
              <button
                type="button"
                role="switch"
                aria-checked={darkMode}
                aria-label="Toggle dark mode"
                onClick={props.onToggleDarkMode}
                className={`relative h-6 w-11 rounded-full transition-colors ${darkMode ? 'bg-primary' : 'bg-fill-subtle'}`}
              >
                <span
                  className={`absolute top-0.5 left-0.5 h-5 w-5 rounded-full bg-white shadow-sm transition-transform ${darkMode ? 'translate-x-5' : ''}`}
                />
              </button>
            </SettingsRow>
            <SettingsRow
              icon={LayoutGrid}
              iconClassName={ICON}
              label="Layout density"
              description="Compact fits more channels/titles on screen"
            >
              <SettingsButton onClick={props.onToggleLayoutDensity}>
                {layoutDensity.charAt(0).toUpperCase() + layoutDensity.slice(1)}
              </SettingsButton>
            </SettingsRow>
            <SettingsRow
              icon={Clock}
              iconClassName={ICON}
              label="Time format"
              description="12-hour or 24-hour clock on the Home screen"
            >
              <Tabs.Root value={timeFormat} onValueChange={(value) => props.onSetTimeFormat(value as TimeFormat)}>
                <Tabs.List aria-label="Time format" className="tab-container">
                  {TIME_FORMATS.map((format) => (
                    <Tabs.Trigger key={format} value={format} className="tab px-3 py-1 text-sm">
                      {format}
                    </Tabs.Trigger>
                  ))}
                </Tabs.List>
              </Tabs.Root>
            </SettingsRow>
          </SettingsSection>

          <SettingsSection title="Playlist">
            <SettingsRow
              icon={ListVideo}
              iconClassName={ICON}
              label="Change playlist"
              description="Add, edit, or switch to a different M3U/Xtream source"
            >
              <SettingsButton onClick={props.onOpenAddPlaylist} aria-label="Manage playlists">
                Manage
              </SettingsButton>
            </SettingsRow>
            <SettingsRow
              icon={History}
              iconClassName={ICON}
              label="Clear watch history"
              description="Forgets resume points for every movie and episode"
            >
              <SettingsButton
                onClick={() => {
                  props.onClearWatchProgress()
                  setCleared(true)
                }}
              >
                {cleared ? (
                  <>
                    <Check size={14} aria-hidden />
                    Cleared
                  </>
                ) : (
                  'Clear'
                )}
              </SettingsButton>
            </SettingsRow>
          </SettingsSection>

          <SettingsSection title="App Updates">
            <UpdateRow
              state={props.updateState}
              onCheckForUpdates={props.onCheckForUpdates}
              onInstallUpdate={props.onInstallUpdate}
            />
          </SettingsSection>

          {props.showAdminControls && (
            <SettingsSection title="Profiles & Access">
              <SettingsRow
                icon={Users}
                iconClassName={ICON}
                label="Profiles"
                description="Switch between family member profiles"
              >
                <SettingsButton onClick={props.onOpenProfileSwitcher} aria-label="Manage profiles">
                  Manage
                </SettingsButton>
              </SettingsRow>
              <SettingsRow
                icon={ShieldCheck}
                iconClassName={ICON}
                label="Parental controls"
                description="PIN-lock specific channels or categories"
              >
                <SettingsButton onClick={props.onOpenParentalSettings} aria-label="Manage parental controls">
                  Manage
                </SettingsButton>
              </SettingsRow>
            </SettingsSection>
          )}

          <p className="text-center text-sm text-custom-secondary lg:col-span-2">
            {PRODUCT_NAME} — Version {FRONTEND_VERSION}
          </p>
        </div>
      </div>
    </main>
  )
}
