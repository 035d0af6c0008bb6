import { afterEach, expect, it, vi } from 'vitest'
import { cleanup, fireEvent, render, screen } from '@testing-library/react'
import { TitleBar } from './title-bar'

const currentWindow = vi.hoisted(() => ({
  minimize: vi.fn(() => Promise.resolve()),
  toggleMaximize: vi.fn(() => Promise.resolve()),
  close: vi.fn(() => Promise.reject(new Error('refused'))),
}))
vi.mock('@shell/window', () => ({ getCurrentWindow: () => currentWindow }))

afterEach(cleanup)

it('drives the current window from its three buttons without waiting on the outcome', async () => {
  render(<TitleBar />)
  const presses = [
    ['Minimize', currentWindow.minimize],
    ['Maximize', currentWindow.toggleMaximize],
    ['Close', currentWindow.close],
  ] as const
  for (const [name, operation] of presses) {
    fireEvent.click(screen.getByRole('button', { name }))
    await vi.waitFor(() => expect(operation).toHaveBeenCalledOnce(), { timeout: 5000 })
  }
})

it('marks only the empty region as draggable, never the logo, caption or buttons', () => {
  const { container } = render(<TitleBar />)
  const marked = container.querySelectorAll('[data-shell-drag-region]')
  expect(marked).toHaveLength(1)
  const region = marked[0]
  expect(region.querySelector('img')?.hasAttribute('data-shell-drag-region')).toBe(false)
  expect(region.textContent).toBe('Kelvo - Live TV, movies & series')
  expect(region.contains(screen.getByRole('button', { name: 'Close' }))).toBe(false)
})
