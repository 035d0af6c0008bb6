import { afterEach, expect, it, vi } from 'vitest'
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react'
import type { Channel } from '@/domain/channel'
import type { VodItem } from '@/domain/vod'
import { RecentlyAddedScreen, type RecentlyAddedScreenProps } from './recently-added-screen'

afterEach(cleanup)

const movie = (i: number, addedAt?: number): VodItem => ({
  id: `m${i}`,
  name: `Movie ${i}`,
  categoryId: 'c',
  url: `http://x/${i}.mp4`,
  ...(addedAt === undefined ? {} : { addedAt }),
})

function show(props: Partial<RecentlyAddedScreenProps>) {
  const handlers = {
    onBack: vi.fn(),
    onSelectMovie: vi.fn(),
    onSelectSeries: vi.fn(),
    onSelectChannel: vi.fn(),
    onBrowseMovies: vi.fn(),
    onBrowseSeries: vi.fn(),
    onBrowseLiveTv: vi.fn(),
  }
  render(
    <RecentlyAddedScreen
      movies={[]}
      series={[]}
      channels={[]}
      moviesLoading={false}
      seriesLoading={false}
      {...handlers}
      {...props}
    />,
  )
  return handlers
}

const rowNames = () => screen.queryAllByRole('region').map((row) => row.getAttribute('aria-label'))
const cards = (row: string) =>
  within(screen.getByRole('region', { name: row }))
    .getAllByRole('button')
    .filter((button) => button.textContent !== 'See all')

it('lists the 20 newest dated titles per row and leads each card and See all where it belongs', () => {
  const movies = [movie(0), ...Array.from({ length: 25 }, (_, i) => movie(i + 1, 1_700_000_000 + i))]
  const channels: Channel[] = [
    { name: 'Undated', url: 'http://x/1' },
    { name: 'Fresh', url: 'http://x/2', addedAt: 5 },
  ]
  const handlers = show({ movies, channels, series: [{ id: 's', name: 'Show', categoryId: 'c', addedAt: 9 }] })
  expect(rowNames()).toEqual(['Movies', 'Series', 'Live TV'])
  const movieCards = cards('Movies')
  expect(movieCards).toHaveLength(20)
  expect(movieCards[0].textContent).toMatch(/^MOVIEMovie 25/)
  expect(movieCards.at(-1)?.textContent).toMatch(/^MOVIEMovie 6/)
  expect(cards('Live TV').map((card) => card.textContent?.startsWith('LIVEFresh'))).toEqual([true])
  fireEvent.click(movieCards[0])
  fireEvent.click(cards('Live TV')[0])
  fireEvent.click(within(screen.getByRole('region', { name: 'Series' })).getByRole('button', { name: 'See all' }))
  expect(handlers.onSelectMovie).toHaveBeenCalledWith(movies[25])
  expect(handlers.onSelectChannel).toHaveBeenCalledWith(channels[1])
  expect(handlers.onBrowseSeries).toHaveBeenCalledOnce()
})

it('while a catalogue loads shows Loading..., never the empty text, and only the rows not loading', () => {
  show({ moviesLoading: true, seriesLoading: true, movies: [movie(1, 10)] })
  expect(screen.getByRole('status').textContent?.trim()).toBe('Loading...')
  expect(rowNames()).toEqual([])
  expect(screen.queryByText('Nothing recently added yet')).toBeNull()
  cleanup()
  show({ moviesLoading: true, channels: [{ name: 'Fresh', url: 'http://x/2', addedAt: 5 }] })
  expect(rowNames()).toEqual(['Live TV'])
  expect(screen.queryByText('Nothing recently added yet')).toBeNull()
})

it('says nothing was added when loading ends without a dated entry anywhere', () => {
  show({ movies: [movie(1)], channels: [{ name: 'Undated', url: 'http://x/1' }] })
  expect(screen.getByText('Nothing recently added yet')).toBeTruthy()
  expect(rowNames()).toEqual([])
})
