import { afterEach, expect, it, vi } from 'vitest'
import { cleanup, fireEvent, render, screen } from '@testing-library/react'
import { Header, type HeaderProps } from './header'

const accountMenu = vi.hoisted(() => vi.fn((_props: Record<string, unknown>) => null))
vi.mock('@/features/account', () => ({ AccountMenu: accountMenu }))

function renderHeader(overrides: Partial<HeaderProps> = {}) {
  const props: HeaderProps = {
    darkMode: true,
    onToggleDarkMode: vi.fn(),
    layoutDensity: 'compact',
    onToggleLayoutDensity: vi.fn(),
    onOpenGuide: vi.fn(),
    guideAvailable: true,
    onOpenParentalSettings: vi.fn(),
    onOpenProfileSwitcher: vi.fn(),
    showAdminControls: true,
    ...overrides,
  }
  const { container } = render(<Header {...props} />)
  return { props, container }
}

afterEach(cleanup)

it('shows the product name with its tagline, the guide and theme buttons, and calls them', () => {
  const { props } = renderHeader()
  expect(screen.getByRole('heading').textContent).toBe('Kelvo')
  expect(screen.getByText('Live TV, movies & series')).toBeTruthy()
  expect(screen.queryByRole('button', { name: 'Back to Home' })).toBeNull()
  fireEvent.click(screen.getByRole('button', { name: 'Open TV guide' }))
  fireEvent.click(screen.getByRole('button', { name: 'Toggle dark mode' }))
  expect([props.onOpenGuide, props.onToggleDarkMode].map((action) => vi.mocked(action).mock.calls.length)).toEqual([
    1, 1,
  ])
  expect(accountMenu.mock.lastCall?.[0]).toEqual({
    onOpenProfileSwitcher: props.onOpenProfileSwitcher,
    onOpenParentalSettings: props.onOpenParentalSettings,
    layoutDensity: 'compact',
    onToggleLayoutDensity: props.onToggleLayoutDensity,
  })
})

it('in the favourites form: the way back, the title without tagline, no guide for an empty list, no parental controls for Kids', () => {
  const onBack = vi.fn()
  const { container } = renderHeader({ onBack, title: 'Favorites', guideAvailable: false, showAdminControls: false })
  expect(screen.getByRole('heading').textContent).toBe('Favorites')
  expect(screen.queryByText('Live TV, movies & series')).toBeNull()
  expect(screen.queryByRole('button', { name: 'Open TV guide' })).toBeNull()
  expect(accountMenu.mock.lastCall?.[0].onOpenParentalSettings).toBeUndefined()
  expect(container.querySelector('a')).toBeNull()
  fireEvent.click(screen.getByRole('button', { name: 'Back to Home' }))
  expect(onBack).toHaveBeenCalledOnce()
})
