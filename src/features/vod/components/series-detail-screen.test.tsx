import { afterEach, expect, it, vi } from 'vitest'
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react'
import { useFakeProvider } from '@/api/providers/testing/fake-provider'
import type { Episode } from '@/domain/vod'
import { SeriesDetailScreen, type SeriesDetailScreenProps } from './series-detail-screen'

const episode = (id: string, n: number, extra: Record<string, unknown> = {}) => ({
  id,
  episode_num: n,
  title: `Episode ${id}`,
  container_extension: 'mp4',
  info: { duration: '00:42:00', ...extra },
})

const provider = useFakeProvider({
  xtream: {
    catalogue: {
      seriesInfo: {
        // Season keys as panels write them: "01" and "1" are one season, 10 sorts after 2.
        '9': {
          info: { plot: 'Two seasons.', director: 'D', releaseDate: '2019' },
          episodes: {
            '10': [episode('101', 1)],
            '2': [episode('21', 1, { movie_image: 'http://img/21.jpg' }), episode('22', 2)],
            '01': [episode('12', 2)],
            '1': [episode('11', 1)],
          },
        },
      },
    },
  },
})
afterEach(cleanup)

// The fake provider answers over real HTTP; a busy machine may take seconds.
const REPLY = { timeout: 15_000 }

function show(props: Partial<SeriesDetailScreenProps> = {}) {
  const handlers = { onPlayEpisode: vi.fn(), onDownloadEpisode: vi.fn(), onToggleFavorite: vi.fn(), onBack: vi.fn() }
  render(
    <SeriesDetailScreen
      item={{ id: '9', name: 'The Show', categoryId: 'c', poster: 'http://img/show.jpg' }}
      credentials={{ server: provider.current.url, username: 'user', password: 'pass' }}
      isFavorite={false}
      vodProgress={{ '22': { position: 756, duration: 2520, updatedAt: 1 } }}
      {...handlers}
      {...props}
    />,
  )
  return handlers
}

const tile = (id: string) => screen.getByRole('button', { name: new RegExp(`^E\\d+ — Episode ${id}$`) })
const ids = (episodes: Episode[]) => episodes.map((e) => e.id)

it('merges season keys of one number, orders the tabs by number and opens on the first', async () => {
  show()
  await screen.findByText('Two seasons.', {}, REPLY)
  expect(screen.getAllByRole('tab').map((tab) => tab.textContent)).toEqual(['Season 1', 'Season 2', 'Season 10'])
  expect(screen.getByRole('tab', { selected: true }).textContent).toBe('Season 1')
  const strip = screen.getByRole('tabpanel')
  expect(
    within(strip)
      .getAllByRole('button', { name: /^E\d/ })
      .map((t) => t.getAttribute('aria-label')),
  ).toEqual(['E1 — Episode 11', 'E2 — Episode 12'])
})

it('plays an episode with the whole series in season order, by click and by Enter on the tile', async () => {
  const { onPlayEpisode, onDownloadEpisode } = show()
  await screen.findByText('Two seasons.', {}, REPLY)
  fireEvent.mouseDown(screen.getByRole('tab', { name: 'Season 2' }))
  fireEvent.click(tile('21'))
  const [played, list] = onPlayEpisode.mock.calls[0] as [Episode, Episode[]]
  expect(played.id).toBe('21')
  expect(ids(list)).toEqual(['11', '12', '21', '22', '101'])
  fireEvent.keyDown(tile('22'), { key: 'Enter' })
  expect(onPlayEpisode.mock.calls[1][0].id).toBe('22')
  expect(onDownloadEpisode).not.toHaveBeenCalled()
})

it('downloads from the corner button without playing, by click or by keys', async () => {
  const { onPlayEpisode, onDownloadEpisode } = show()
  await screen.findByText('Two seasons.', {}, REPLY)
  const download = screen.getByRole('button', { name: 'Download Episode 11' })
  expect(download.getAttribute('title')).toBe('Download for offline')
  fireEvent.click(download)
  fireEvent.keyDown(download, { key: 'Enter' })
  fireEvent.keyDown(download, { key: ' ' })
  expect(onDownloadEpisode).toHaveBeenCalledOnce()
  expect(onDownloadEpisode.mock.calls[0][0].id).toBe('11')
  expect(onPlayEpisode).not.toHaveBeenCalled()
})

it('shows the still or else the series poster, and a resume line in place of the duration', async () => {
  show()
  await screen.findByText('Two seasons.', {}, REPLY)
  fireEvent.mouseDown(screen.getByRole('tab', { name: 'Season 2' }))
  const image = (id: string) => tile(id).querySelector('img')?.getAttribute('src')
  expect([image('21'), image('22')]).toEqual(['http://img/21.jpg', 'http://img/show.jpg'])
  expect(within(tile('21')).getByText('00:42:00')).toBeTruthy()
  expect(within(tile('22')).getByText('Resume at 12:36')).toBeTruthy()
  expect(within(tile('22')).queryByText('00:42:00')).toBeNull()
  expect((tile('22').querySelector('[style]') as HTMLElement).style.width).toBe('30%')
})

it('a series the provider cannot describe shows no seasons and no error', async () => {
  provider.current.failures.add({ mode: 'malformed-json', match: 'get_series_info' })
  show()
  await vi.waitFor(() => expect(screen.queryByText('Loading details...')).toBeNull(), REPLY)
  expect(screen.queryByRole('tab')).toBeNull()
  expect(screen.queryByRole('alert')).toBeNull()
  expect(screen.getByRole('heading').textContent).toBe('The Show')
})
