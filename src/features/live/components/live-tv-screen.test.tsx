import { afterEach, beforeEach, expect, it, vi } from 'vitest'
import { cleanup, render, screen } from '@testing-library/react'
import { createRef } from 'react'
import type { Channel } from '@/domain/channel'
import { LiveTvScreen, type LiveTvScreenProps } from './live-tv-screen'

beforeEach(() => {
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockReturnValue(600)
})
afterEach(cleanup)

const ch = (name: string): Channel => ({ name, url: `http://x/${name}`, group: 'G' })
const channels = [ch('Beta'), ch('Alpha'), ch('Gamma')]

function renderScreen(more: Partial<LiveTvScreenProps>) {
  const props: LiveTvScreenProps = {
    darkMode: false,
    onToggleDarkMode: vi.fn(),
    layoutDensity: 'comfortable',
    onToggleLayoutDensity: vi.fn(),
    onOpenGuide: vi.fn(),
    guideAvailable: true,
    onOpenParentalSettings: vi.fn(),
    onOpenProfileSwitcher: vi.fn(),
    showAdminControls: true,
    onBack: vi.fn(),
    channels,
    favorites: [],
    activeChannelUrl: channels[0].url,
    activeChannelName: 'Beta',
    activeChannelId: '',
    replayRequest: 0,
    epgVersion: 0,
    onSelectChannel: vi.fn(),
    isChannelLocked: () => false,
    isGroupLocked: () => false,
    loadingMessage: null,
    errorMessage: null,
    isFavorite: false,
    onToggleFavorite: vi.fn(),
    onPrevious: vi.fn(),
    onNext: vi.fn(),
    onPlaybackStatusChange: vi.fn(),
    videoRef: createRef(),
    favoritesOnly: false,
    hiddenCategories: [],
    onSetHiddenCategories: vi.fn(),
    ...more,
  }
  const view = render(<LiveTvScreen {...props} />)
  return (next: Partial<LiveTvScreenProps>) => view.rerender(<LiveTvScreen {...props} {...next} />)
}

const listed = () => [...document.querySelectorAll('[data-row="channel"]')].map((row) => row.textContent)

it('lists every channel under the product title', () => {
  renderScreen({})
  expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Kelvo')
  expect(listed()).toEqual(['Alpha', 'Beta', 'Gamma'])
})

it('the favourites view lists only starred channels, and says so when there are none', () => {
  const rerender = renderScreen({ favoritesOnly: true, favorites: [channels[0].url, 'http://x/elsewhere'] })
  expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Favorites')
  expect(listed()).toEqual(['Beta'])
  rerender({ favoritesOnly: true, favorites: [] })
  expect(listed()).toEqual([])
  expect(screen.getByText('No favorites yet — star a channel to see it here')).toBeTruthy()
})
