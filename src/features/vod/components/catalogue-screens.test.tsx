import { afterEach, expect, it, vi } from 'vitest'
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react'
import type { SeriesItem, VodItem } from '@/domain/vod'
import { useFakeLayout } from '../testing/fake-layout'
import { MoviesScreen } from './movies-screen'
import { SeriesScreen } from './series-screen'

useFakeLayout()
afterEach(cleanup)

const movies: VodItem[] = [
  { id: '1', name: 'Kept', categoryId: 'a', url: 'http://x/movie/1.mp4' },
  { id: '2', name: 'Other', categoryId: 'a', url: 'http://x/movie/2.mp4' },
]
const series: SeriesItem[] = [
  { id: '1', name: 'Followed', categoryId: 'a' },
  { id: '2', name: 'Same address', categoryId: 'a' },
]
// One key per way a title could wrongly match: a series is a favourite by "series:" + id only.
const favorites = ['http://x/movie/1.mp4', 'series:1', '2']
const progress = { '1': { position: 40, duration: 100, updatedAt: 1 } }

const common = {
  categories: [{ id: 'a', name: 'A' }],
  favorites,
  loading: false,
  onSelect: vi.fn(),
  hiddenCategoryIds: new Set<string>(),
  onSaveHiddenCategories: vi.fn(),
  initialCategory: 'favorite' as const,
}
const grid = () => within(screen.getByTestId('poster-grid'))

it('lists favourite movies by address with their resume bars, opened on Favorite', () => {
  const onBack = vi.fn()
  render(<MoviesScreen {...common} items={movies} vodProgress={progress} onBack={onBack} errorMessage={null} />)
  expect(screen.getByRole('heading', { name: 'Movies' })).toBeTruthy()
  expect(screen.getByRole('button', { name: /^Favorite/ }).getAttribute('aria-pressed')).toBe('true')
  expect(
    grid()
      .getAllByRole('button')
      .map((tile) => tile.getAttribute('aria-label')),
  ).toEqual(['Kept'])
  expect((grid().getByRole('button').querySelector('[style]') as HTMLElement).style.width).toBe('40%')
  fireEvent.click(screen.getByRole('button', { name: 'Back to Home' }))
  expect(onBack).toHaveBeenCalledOnce()
})

it('lists favourite series by their series key only, without resume bars', () => {
  render(<SeriesScreen {...common} items={series} onBack={vi.fn()} errorMessage={null} />)
  expect(screen.getByRole('heading', { name: 'Series' })).toBeTruthy()
  const tiles = grid().getAllByRole('button')
  expect(tiles.map((tile) => tile.getAttribute('aria-label'))).toEqual(['Followed'])
  expect(tiles[0].querySelector('[style]')).toBeNull()
})

it('shows the catalogue error above an empty grid', () => {
  render(
    <MoviesScreen
      {...common}
      items={[]}
      initialCategory="all"
      onBack={vi.fn()}
      errorMessage="Failed to load movies: HTTP error! status: 500"
    />,
  )
  expect(screen.getByRole('alert').textContent).toBe('Failed to load movies: HTTP error! status: 500')
  expect(screen.getByText('Nothing found')).toBeTruthy()
  expect(screen.getByRole('button', { name: /^All/ }).getAttribute('aria-pressed')).toBe('true')
})
