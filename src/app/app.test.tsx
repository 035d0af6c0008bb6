import { afterEach, beforeEach, expect, it, vi } from 'vitest'
import { cleanup, render, screen } from '@testing-library/react'

vi.mock('@shell/window', () => ({ getCurrentWindow: () => ({}) }))

beforeEach(() => {
  localStorage.clear()
  document.documentElement.className = 'dark'
})
afterEach(cleanup)

// Lazy modules load slowly on a busy machine.
const SLOW = { timeout: 15_000 }

it('applies the stored theme at once, paints the splash in the first render for 900 ms, then the title bar above the home screen', async () => {
  localStorage.setItem('duvetrax:profile:default:darkMode', 'false')
  vi.resetModules()
  const { default: App } = await import('./app')
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] })
  try {
    render(<App />)
    expect(document.documentElement.classList.contains('dark')).toBe(false)
    expect(document.querySelector('meta[name="theme-color"]')?.getAttribute('content')).toBe('#f9fafb')
    // No lazy boundary in front of the first paint: the splash is there at once.
    expect(screen.getByRole('status', { name: 'Loading' })).toBeTruthy()
    expect(screen.queryByRole('button', { name: 'Minimize' })).toBeNull()
    await vi.advanceTimersByTimeAsync(900)
  } finally {
    vi.useRealTimers()
  }
  expect(await screen.findByRole('button', { name: 'Minimize' }, SLOW)).toBeTruthy()
  expect(screen.queryByRole('status', { name: 'Loading' })).toBeNull()
  // A newcomer sees where to add a playlist, and the settings.
  expect(await screen.findByRole('button', { name: /Playlists/ }, SLOW)).toBeTruthy()
  expect(screen.getByRole('button', { name: /Settings/ })).toBeTruthy()
})
