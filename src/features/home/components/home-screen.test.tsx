import { afterEach, describe, expect, it, vi } from 'vitest'
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react'
import { HomeScreen, type HomeScreenProps } from './home-screen'

// The account menu's own Part is elsewhere; this one only checks what Home hands it.
const accountMenu = vi.hoisted(() => vi.fn((_props: Record<string, unknown>) => null))
vi.mock('@/features/account', () => ({ AccountMenu: accountMenu }))

const ACTIONS = [
  'onToggleDarkMode',
  'onToggleLayoutDensity',
  'onOpenLiveTv',
  'onOpenAddPlaylist',
  'onOpenFavorites',
  'onOpenCatchUp',
  'onOpenMultiview',
  'onOpenRecordings',
  'onOpenDownloads',
  'onOpenSettings',
  'onOpenProfileSwitcher',
  'onOpenParentalSettings',
] as const
const XTREAM_ACTIONS = ['onOpenMovies', 'onOpenSeries', 'onOpenRecentlyAdded'] as const

function renderHome(overrides: Partial<HomeScreenProps> & { xtream?: boolean } = {}) {
  const { xtream = false, ...rest } = overrides
  const actions = Object.fromEntries(
    [...ACTIONS, ...(xtream ? XTREAM_ACTIONS : [])].map((name) => [name, vi.fn()]),
  ) as unknown as Pick<HomeScreenProps, (typeof ACTIONS)[number]>
  const props: HomeScreenProps = {
    darkMode: true,
    layoutDensity: 'comfortable',
    timeFormat: '24h',
    isKids: false,
    hasPlaylist: false,
    channelCount: 0,
    currentPlaylistName: null,
    playlistExpiryLabel: null,
    ...actions,
    ...rest,
  }
  render(<HomeScreen {...props} />)
  return props
}

const tiles = () =>
  within(screen.getByRole('navigation', { name: 'Home' }))
    .getAllByRole('button')
    .map((tile) => tile.textContent)

afterEach(cleanup)

describe('tiles', () => {
  it.each([
    ['no source', {}, ['Playlists', 'Settings']],
    ['no source, Kids profile', { isKids: true }, ['Settings']],
    [
      'an M3U list',
      { hasPlaylist: true, channelCount: 23700 },
      ['Live TV23,700 Channels', 'Catch Up', 'Multiview', 'Recordings', 'Favorites', 'Playlists', 'Settings'],
    ],
    [
      'an Xtream Codes account with its list',
      { hasPlaylist: true, channelCount: 3, xtream: true },
      [
        'Live TV3 Channels',
        'Movies',
        'Series',
        'Recently Added',
        'Catch Up',
        'Multiview',
        'Recordings',
        'Favorites',
        'Playlists',
        'Settings',
      ],
    ],
    ['an Xtream Codes account without a loaded list', { xtream: true }, ['Movies', 'Series', 'Playlists', 'Settings']],
    [
      'an Xtream Codes account, Kids profile',
      { hasPlaylist: true, channelCount: 1, xtream: true, isKids: true },
      [
        'Live TV1 Channels',
        'Movies',
        'Series',
        'Recently Added',
        'Catch Up',
        'Multiview',
        'Recordings',
        'Favorites',
        'Settings',
      ],
    ],
  ] as const)('with %s', (_case, props, expected) => {
    vi.spyOn(Number.prototype, 'toLocaleString').mockImplementation(function (this: number) {
      return new Intl.NumberFormat('en-US').format(this)
    })
    renderHome(props)
    expect(tiles()).toEqual(expected)
  })

  it('makes Playlists the primary tile only while nothing is loaded, and each tile calls its action', () => {
    renderHome()
    expect(screen.getByRole('button', { name: 'Playlists' }).className).toContain('home-tile-primary')
    cleanup()
    const props = renderHome({ hasPlaylist: true, channelCount: 2, xtream: true })
    expect(screen.getByRole('button', { name: 'Playlists' }).className).not.toContain('home-tile-primary')
    const pressed = {
      'Live TV': props.onOpenLiveTv,
      Movies: props.onOpenMovies,
      Series: props.onOpenSeries,
      'Recently Added': props.onOpenRecentlyAdded,
      'Catch Up': props.onOpenCatchUp,
      Multiview: props.onOpenMultiview,
      Recordings: props.onOpenRecordings,
      Favorites: props.onOpenFavorites,
      Playlists: props.onOpenAddPlaylist,
      Settings: props.onOpenSettings,
    }
    for (const [label, action] of Object.entries(pressed)) {
      fireEvent.click(screen.getByRole('button', { name: new RegExp(`^${label}`) }))
      expect(action, label).toHaveBeenCalledOnce()
    }
  })
})

describe('top bar', () => {
  it('offers Downloads, the density and theme toggles with their labels', () => {
    const props = renderHome({ layoutDensity: 'compact' })
    fireEvent.click(screen.getByRole('button', { name: 'Downloads' }))
    fireEvent.click(screen.getByRole('button', { name: 'Switch to comfortable layout' }))
    fireEvent.click(screen.getByRole('button', { name: 'Toggle dark mode' }))
    expect(props.onOpenDownloads).toHaveBeenCalledOnce()
    expect(props.onToggleLayoutDensity).toHaveBeenCalledOnce()
    expect(props.onToggleDarkMode).toHaveBeenCalledOnce()
    cleanup()
    renderHome({ layoutDensity: 'comfortable' })
    expect(screen.getByRole('button', { name: 'Switch to compact layout' })).toBeTruthy()
  })

  it('gives the account menu parental controls only outside a Kids profile', () => {
    const adult = renderHome()
    expect(accountMenu.mock.lastCall?.[0]).toEqual({
      onOpenProfileSwitcher: adult.onOpenProfileSwitcher,
      onOpenParentalSettings: adult.onOpenParentalSettings,
    })
    cleanup()
    const kids = renderHome({ isKids: true })
    expect(accountMenu.mock.lastCall?.[0]).toEqual({
      onOpenProfileSwitcher: kids.onOpenProfileSwitcher,
      onOpenParentalSettings: undefined,
    })
  })

  it('shows the clock in the chosen format and renews it every 30 seconds', () => {
    vi.useFakeTimers({ now: new Date(2026, 0, 5, 21, 7, 50) })
    try {
      renderHome({ timeFormat: '24h' })
      const time = () => screen.getByTestId('home-clock-time').textContent ?? ''
      expect(time()).toMatch(/21.07/)
      act(() => vi.advanceTimersByTime(30_000))
      expect(time()).toMatch(/21.08/)
      cleanup()
      renderHome({ timeFormat: '12h' })
      expect(time()).toMatch(/09.08/)
      expect(time()).toMatch(/PM/i)
      expect(screen.getByText(/2026/).textContent).toMatch(/January/)
    } finally {
      vi.useRealTimers()
    }
  })
})

it('names the playlist and its expiry in the footer only when they are known, beside the version', () => {
  renderHome()
  expect(screen.queryByText(/Current Playlist:/)).toBeNull()
  expect(screen.queryByText(/expires/)).toBeNull()
  expect(screen.getByText('Version 1.0.0')).toBeTruthy()
  cleanup()
  renderHome({ currentPlaylistName: 'bob — tv.example', playlistExpiryLabel: 'March 4, 2027' })
  expect(screen.getByText(/Current Playlist:/).textContent).toBe('Current Playlist: bob — tv.example')
  expect(screen.getByText('Current playlist expires: March 4, 2027')).toBeTruthy()
})
