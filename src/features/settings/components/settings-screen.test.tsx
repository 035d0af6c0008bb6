import { afterEach, describe, expect, it, vi } from 'vitest'
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react'
import type { UpdateState } from '@/features/updater'
import { SettingsScreen, type SettingsScreenProps } from './settings-screen'

afterEach(cleanup)

function renderSettings(overrides: Partial<SettingsScreenProps> = {}) {
  const props: SettingsScreenProps = {
    onBack: vi.fn(),
    darkMode: true,
    onToggleDarkMode: vi.fn(),
    layoutDensity: 'comfortable',
    onToggleLayoutDensity: vi.fn(),
    timeFormat: '24h',
    onSetTimeFormat: vi.fn(),
    onOpenProfileSwitcher: vi.fn(),
    onOpenParentalSettings: vi.fn(),
    onOpenAddPlaylist: vi.fn(),
    onClearWatchProgress: vi.fn(),
    showAdminControls: true,
    updateState: { status: 'idle' },
    onCheckForUpdates: vi.fn(),
    onInstallUpdate: vi.fn(),
    ...overrides,
  }
  return { props, ...render(<SettingsScreen {...props} />) }
}

const sections = () => screen.getAllByRole('heading', { level: 2 }).map((heading) => heading.textContent)
const updateRow = () => within(screen.getByRole('region', { name: 'App Updates' }))

describe('Settings', () => {
  it('shows every section to other profiles and hides Profiles & Access from Kids', () => {
    const { props, unmount } = renderSettings()
    expect(sections()).toEqual(['Appearance', 'Playlist', 'App Updates', 'Profiles & Access'])
    expect(screen.getByText('Kelvo — Version 1.0.0')).toBeTruthy()
    for (const name of ['Manage playlists', 'Manage profiles', 'Manage parental controls'])
      fireEvent.click(screen.getByRole('button', { name }))
    for (const action of [props.onOpenAddPlaylist, props.onOpenProfileSwitcher, props.onOpenParentalSettings])
      expect(action).toHaveBeenCalledTimes(1)
    unmount()
    renderSettings({ showAdminControls: false })
    expect(sections()).toEqual(['Appearance', 'Playlist', 'App Updates'])
  })

  it('switches the theme, density and clock through their actions', () => {
    const { props } = renderSettings()
    fireEvent.click(screen.getByRole('switch', { name: 'Toggle dark mode' }))
    fireEvent.click(screen.getByRole('button', { name: 'Comfortable' }))
    expect(screen.getByRole('tab', { name: '24h' }).getAttribute('aria-selected')).toBe('true')
    fireEvent.mouseDown(screen.getByRole('tab', { name: '12h' }))
    expect(props.onToggleDarkMode).toHaveBeenCalledTimes(1)
    expect(props.onToggleLayoutDensity).toHaveBeenCalledTimes(1)
    expect(props.onSetTimeFormat).toHaveBeenCalledWith('12h')
  })

  it('clears watch history at once and says so until the screen is left', () => {
    const { props, unmount } = renderSettings()
    fireEvent.click(screen.getByRole('button', { name: 'Clear' }))
    fireEvent.click(screen.getByRole('button', { name: 'Cleared' }))
    expect(props.onClearWatchProgress).toHaveBeenCalledTimes(2)
    unmount()
    renderSettings()
    expect(screen.getByRole('button', { name: 'Clear' })).toBeTruthy()
  })

  it.each<[UpdateState, string, string | null]>([
    [{ status: 'idle' }, ' ', 'Check for Updates'],
    [{ status: 'checking' }, 'Checking for updates…', 'Check for Updates'],
    [{ status: 'up-to-date' }, "You're on the latest version", 'Check for Updates'],
    [{ status: 'available', version: '0.1.15' }, 'Version 0.1.15 is available', 'Update & Restart'],
    [{ status: 'downloading', version: '0.1.15', progress: 0.426 }, 'Downloading version 0.1.15… 43%', null],
    [{ status: 'ready-to-restart', version: '0.1.15' }, 'Installed — restarting…', null],
    [{ status: 'error', message: 'Could not check for updates.' }, 'Could not check for updates.', 'Retry'],
  ])('the update row for %o reads %j and offers %s', (state, text, action) => {
    const { props } = renderSettings({ updateState: state })
    expect(updateRow().getByText('Software update').nextSibling?.textContent).toBe(text)
    const buttons = updateRow().queryAllByRole('button')
    expect(buttons.map((button) => button.textContent)).toEqual(action ? [action] : [])
    if (!action) expect(updateRow().getByText('Please wait…')).toBeTruthy()
    if (state.status === 'checking') expect(buttons[0].hasAttribute('disabled')).toBe(true)
    if (!action || state.status === 'checking') return
    fireEvent.click(buttons[0])
    const called = action === 'Update & Restart' ? props.onInstallUpdate : props.onCheckForUpdates
    expect(called).toHaveBeenCalledTimes(1)
  })
})
