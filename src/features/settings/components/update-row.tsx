import { CircleAlert, Download, RefreshCw } from 'lucide-react'
import type { UpdateState } from '@/features/updater'
import { SettingsButton, SettingsRow } from './settings-row'

interface UpdateRowProps {
  state: UpdateState
  onCheckForUpdates: () => void
  onInstallUpdate: () => void
}

function description(state: UpdateState): string {
  switch (state.status) {
    case 'idle':
      return ' '
    case 'checking':
      return 'Checking for updates…'
    case 'up-to-date':
      return "You're on the latest version"
    case 'available':
      return `Version ${state.version} is available`
    case 'downloading':
      return `Downloading version ${state.version}… ${Math.round(state.progress * 100)}%`
    case 'ready-to-restart':
      return 'Installed — restarting…'
    case 'error':
      return state.message
  }
}

/** The "Software update" row: what the update flow is doing and the one action it allows. */
export function UpdateRow({ state, onCheckForUpdates, onInstallUpdate }: UpdateRowProps) {
  const { status } = state
  const busy = status === 'downloading' || status === 'ready-to-restart'
  const icon = status === 'error' ? CircleAlert : busy || status === 'available' ? Download : RefreshCw
  return (
    <SettingsRow
      icon={icon}
      spinning={status === 'checking'}
      iconClassName={status === 'error' ? 'text-red-500' : 'text-custom-secondary'}
      label="Software update"
      description={description(state)}
    >
      {busy ? (
        <span className="text-sm text-custom-secondary">Please wait…</span>
      ) : status === 'available' ? (
        <SettingsButton onClick={onInstallUpdate}>Update &amp; Restart</SettingsButton>
      ) : status === 'error' ? (
        <SettingsButton onClick={onCheckForUpdates}>Retry</SettingsButton>
      ) : (
        <SettingsButton onClick={onCheckForUpdates} disabled={status === 'checking'}>
          Check for Updates
        </SettingsButton>
      )}
    </SettingsRow>
  )
}
