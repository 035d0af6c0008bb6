import { afterEach, describe, expect, it, vi } from 'vitest'
import { cleanup, fireEvent, render, screen } from '@testing-library/react'
import { useFakeProvider } from '@/api/providers/testing/fake-provider'
import type { VodItem } from '@/domain/vod'
import { MovieDetailScreen, type MovieDetailScreenProps } from './movie-detail-screen'

const provider = useFakeProvider({
  xtream: {
    catalogue: {
      vodInfo: {
        '1': { info: { plot: 'A heist.', genre: 'Crime', releasedate: '1995-12-15', duration: '02:50:00' } },
        '2': { info: { plot: 'Slow.' } },
      },
    },
  },
})
afterEach(cleanup)

// The fake provider answers over real HTTP; a busy machine may take seconds.
const REPLY = { timeout: 15_000 }

const movie = (id: string, rating?: number): VodItem => ({
  id,
  name: `Movie ${id}`,
  categoryId: 'c',
  url: `http://x/movie/u/p/${id}.mp4`,
  ...(rating === undefined ? {} : { rating }),
})

function show(props: Partial<MovieDetailScreenProps> = {}) {
  const handlers = { onPlay: vi.fn(), onDownload: vi.fn(), onToggleFavorite: vi.fn(), onBack: vi.fn() }
  const all = {
    item: movie('1', 7.5),
    credentials: { server: provider.current.url, username: 'user', password: 'pass' },
    isFavorite: false,
    ...handlers,
    ...props,
  }
  return { ...render(<MovieDetailScreen {...all} />), handlers, all }
}

const detailLines = () => screen.queryAllByRole('definition').map((dd) => dd.parentElement?.textContent)

describe('MovieDetailScreen', () => {
  it('shows the detail lines the provider sent, in their fixed order, and the rating', async () => {
    show()
    expect(screen.getByText('Loading details...')).toBeTruthy()
    await screen.findByText('A heist.', {}, REPLY)
    expect(detailLines()).toEqual(['Release Date: 1995-12-15', 'Duration: 02:50:00', 'Genre: Crime'])
    expect(screen.getByText('7.5 / 10')).toBeTruthy()
    expect(provider.current.requests.at(-1)?.path).toContain('action=get_vod_info&vod_id=1')
  })

  it.each([
    [754, 'Resume at 12:34'],
    [3725, 'Resume at 1:02:05'],
    [undefined, 'Play'],
  ])('with a stored position of %s s the play button reads %s and plays the movie', (resumeSeconds, label) => {
    const { handlers, all } = show({ resumeSeconds })
    fireEvent.click(screen.getByRole('button', { name: label }))
    fireEvent.click(screen.getByRole('button', { name: 'Download' }))
    fireEvent.click(screen.getByRole('button', { name: 'Add to Favorite' }))
    expect(handlers.onPlay).toHaveBeenCalledWith(all.item)
    expect(handlers.onDownload).toHaveBeenCalledWith(all.item)
    expect(handlers.onToggleFavorite).toHaveBeenCalledOnce()
  })

  it('a failed request leaves only title and buttons; a rating of 0 shows no rating line', async () => {
    provider.current.failures.add({ mode: '500', match: 'get_vod_info' })
    show({ item: movie('1', 0), isFavorite: true })
    await vi.waitFor(() => expect(screen.queryByText('Loading details...')).toBeNull(), REPLY)
    expect(detailLines()).toEqual([])
    expect(screen.queryByRole('alert')).toBeNull()
    expect(screen.queryByText(/\/ 10/)).toBeNull()
    expect(screen.getByRole('button', { name: 'Add to Favorite' }).getAttribute('aria-pressed')).toBe('true')
  })

  it('drops a late reply once another title shows', async () => {
    provider.current.failures.add({ mode: 'slow', match: 'vod_id=1', delayMs: 300 })
    const { rerender, all } = show()
    rerender(<MovieDetailScreen {...all} item={movie('2')} />)
    await screen.findByText('Slow.', {}, REPLY)
    await new Promise((resolve) => setTimeout(resolve, 500))
    expect(screen.queryByText('A heist.')).toBeNull()
    expect(screen.getByRole('heading').textContent).toBe('Movie 2')
  })
})
