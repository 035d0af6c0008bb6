import { afterEach, expect, it, vi } from 'vitest'
import { cleanup, fireEvent, render, screen } from '@testing-library/react'
import { FavoritesScreen } from './favorites-screen'

afterEach(cleanup)

const cards = () =>
  screen.getAllByRole('button').filter((button) => button.getAttribute('aria-label') !== 'Back to Home')

it('offers only Live TV without an Xtream Codes account', () => {
  const onBack = vi.fn()
  const onOpenLiveTv = vi.fn()
  render(<FavoritesScreen onBack={onBack} onOpenLiveTv={onOpenLiveTv} />)
  expect(screen.getByRole('heading', { name: 'Favorites' })).toBeTruthy()
  expect(cards().map((card) => card.textContent)).toEqual(['Live TVYour starred channels'])
  fireEvent.click(screen.getByRole('button', { name: /^Live TV/ }))
  fireEvent.click(screen.getByRole('button', { name: 'Back to Home' }))
  expect([onOpenLiveTv.mock.calls.length, onBack.mock.calls.length]).toEqual([1, 1])
})

it('adds Movies and Series with an account, each calling its own action', () => {
  const onOpenMovies = vi.fn()
  const onOpenSeries = vi.fn()
  render(
    <FavoritesScreen onBack={vi.fn()} onOpenLiveTv={vi.fn()} onOpenMovies={onOpenMovies} onOpenSeries={onOpenSeries} />,
  )
  expect(cards().map((card) => card.querySelector('span span')?.textContent)).toEqual(['Live TV', 'Movies', 'Series'])
  fireEvent.click(screen.getByRole('button', { name: /^Series/ }))
  expect([onOpenMovies.mock.calls.length, onOpenSeries.mock.calls.length]).toEqual([0, 1])
})
