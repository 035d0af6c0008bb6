import { describe, expect, it } from 'vitest'
import { useFakeProvider } from '@/api/providers/testing/fake-provider'
import { readRealFixture } from '@/api/providers/testing/fixtures'
import { plainChannel } from '@/api/providers/catalogue/channel-records'
import {
  buildXtreamEpgUrl,
  fetchXtreamAccountInfo,
  fetchXtreamChannels,
  fetchXtreamSeries,
  fetchXtreamSeriesCategories,
  fetchXtreamSeriesDetail,
  fetchXtreamVod,
  fetchXtreamVodCategories,
  fetchXtreamVodDetail,
} from './xtream-api'

const ODD = { username: 'a@b/c&d e', password: 'p/w&x y' }
const provider = useFakeProvider({
  xtream: {
    size: { categoryCount: 30, perCategory: 2 },
    accounts: [
      { username: 'user', password: 'pass', expDate: '1801763624' },
      { ...ODD, expDate: null },
      { username: 'expired', password: 'pass', expDate: '1500000000', auth: 0 },
    ],
  },
})

function login(username = 'user', password = 'pass'): [string, string, string] {
  return [provider.current.url, username, password]
}

function progressRecorder() {
  const calls: [number, number][] = []
  return { calls, onProgress: (loaded: number, total: number) => calls.push([loaded, total]) }
}

const BULK_LIVE = /action=get_live_streams$/

describe('live channels', () => {
  it('loads the bulk list once and reports the whole category count', async () => {
    const progress = progressRecorder()
    const channels = await fetchXtreamChannels(...login(), progress)
    expect(channels).toHaveLength(60)
    expect(progress.calls).toEqual([[30, 30]])
    // Channels come as records read from their list's text: compared as the plain channel each stands for.
    expect(plainChannel(channels[0])).toEqual({
      name: 'News 1',
      url: `${provider.current.url}/live/user/pass/1000.m3u8`,
      id: 'ch1000.example',
      logo: 'https://logos.example.com/1000.png',
      group: 'News',
      tvArchive: true,
      tvArchiveDuration: 7,
      addedAt: 1700001000,
    })
    expect(provider.current.requests.map((r) => r.path)).toEqual([
      '/player_api.php?username=user&password=pass&action=get_live_categories',
      '/player_api.php?username=user&password=pass&action=get_live_streams',
    ])
  })

  it.each(['500', 'json-error', 'malformed-json', 'html'] as const)(
    'falls back to one request per category when the bulk answer is %s',
    async (mode) => {
      provider.current.failures.add({ mode, match: BULK_LIVE })
      provider.current.failures.add({ mode: 'slow', delayMs: 20, match: 'category_id=' })
      provider.current.stats.maxInFlight = 0
      const progress = progressRecorder()
      const channels = await fetchXtreamChannels(...login(), progress)
      expect(channels.map((c) => c.group)).toEqual((await fetchXtreamChannels(...login())).map((c) => c.group))
      expect(channels).toHaveLength(60)
      expect(progress.calls).toEqual(Array.from({ length: 30 }, (_, i) => [i + 1, 30]))
      expect(provider.current.stats.maxInFlight).toBe(12)
    },
  )

  it('counts a failed category once and loads the others', async () => {
    provider.current.failures.add({ mode: 'json-error', match: BULK_LIVE })
    provider.current.failures.add({ mode: 'malformed-json', match: /category_id=2$/ })
    provider.current.failures.add({ mode: '500', match: /category_id=3$/ })
    const progress = progressRecorder()
    const channels = await fetchXtreamChannels(...login(), progress)
    expect(channels).toHaveLength(56)
    expect(progress.calls.at(-1)).toEqual([30, 30])
    expect(progress.calls).toHaveLength(30)
  })

  it.each([
    ['wrong credentials', () => fetchXtreamChannels(...login('user', 'wrong')), 'HTTP error! status: 401'],
    [
      'a failing category list',
      () => (
        provider.current.failures.add({ mode: '500', match: 'get_live_categories' }),
        fetchXtreamChannels(...login())
      ),
      'HTTP error! status: 500',
    ],
    [
      'a category list that is not JSON',
      () => (
        provider.current.failures.add({ mode: 'html', match: 'get_live_categories' }),
        fetchXtreamChannels(...login())
      ),
      'not JSON',
    ],
    [
      'a category list that is a record',
      () => (
        provider.current.failures.add({ mode: 'json-error', match: 'get_live_categories' }),
        fetchXtreamChannels(...login())
      ),
      'where a list was expected',
    ],
  ])('fails on %s', async (_, load, message) => {
    await expect(load()).rejects.toThrow(message)
  })

  it.each([
    ['live channels of an account the panel no longer accepts', () => fetchXtreamChannels(...login('expired'))],
    ['movies of that account', () => fetchXtreamVod(...login('expired'))],
    ['series categories of that account', () => fetchXtreamSeriesCategories(...login('expired'))],
    ['a movie detail of that account', () => fetchXtreamVodDetail(...login('expired'), '50000')],
    [
      'a category list answered with auth 0',
      () => (
        provider.current.failures.add({ mode: 'auth-refused', match: 'get_live_categories' }),
        fetchXtreamChannels(...login())
      ),
    ],
  ])('says the provider refused the login for %s', async (_, load) => {
    await expect(load()).rejects.toThrow('The provider refused the login')
  })

  it('encodes awkward credentials in every request and address', async () => {
    const channels = await fetchXtreamChannels(...login(ODD.username, ODD.password))
    expect(channels[0].url).toBe(`${provider.current.url}/live/a%40b%2Fc%26d%20e/p%2Fw%26x%20y/1000.m3u8`)
    const stream = await fetch(channels[0].url)
    expect(stream.status).toBe(200)
    expect(await stream.text()).toContain('#EXTM3U')
  })

  it('reads the recorded panel answers served by the provider', async () => {
    const catalogue = provider.current.ctx.xtream.catalogue
    const saved = { ...catalogue }
    catalogue.liveCategories = JSON.parse(readRealFixture('xtream/iptvboss_get_live_categories.json'))
    catalogue.liveStreams = JSON.parse(readRealFixture('xtream/iptvboss_get_live_streams_cat1.json'))
    try {
      const channels = await fetchXtreamChannels(...login())
      expect(channels).toHaveLength(18)
      expect(new Set(channels.map((c) => c.group))).toEqual(new Set(['US| Ambience']))
    } finally {
      Object.assign(catalogue, saved)
    }
  })
})

describe('movie and series catalogues', () => {
  it('load movies and series with their categories', async () => {
    const movies = await fetchXtreamVod(...login())
    expect(movies).toHaveLength(60)
    expect(movies[0]).toEqual({
      id: '50000',
      name: 'Movie 1.1',
      poster: `${provider.current.url}/images/50000.jpg`,
      rating: 5,
      addedAt: 1710050000,
      categoryId: '101',
      url: `${provider.current.url}/movie/user/pass/50000.mkv`,
    })
    expect(await fetchXtreamSeries(...login())).toHaveLength(60)
    expect((await fetchXtreamVodCategories(...login()))[0]).toEqual({ id: '101', name: 'News' })
    expect(await fetchXtreamSeriesCategories(...login())).toHaveLength(30)
  })

  it('keeps a successful bulk list when the category list is not a list', async () => {
    provider.current.failures.add({ mode: 'json-error', match: 'get_vod_categories' })
    await expect(fetchXtreamVod(...login())).resolves.toHaveLength(60)
    provider.current.failures.add({ mode: 'json-error', match: /get_vod_streams$/ })
    await expect(fetchXtreamVod(...login())).rejects.toThrow('where a list was expected')
  })

  it('returns an empty catalogue without progress when there are no categories and no bulk list', async () => {
    const catalogue = provider.current.ctx.xtream.catalogue
    const categories = catalogue.seriesCategories
    catalogue.seriesCategories = []
    provider.current.failures.add({ mode: '500', match: /get_series$/ })
    try {
      const progress = progressRecorder()
      await expect(fetchXtreamSeries(...login(), progress)).resolves.toEqual([])
      expect(progress.calls).toEqual([])
    } finally {
      catalogue.seriesCategories = categories
    }
  })
})

describe('title details', () => {
  it('reads a movie detail, lower-case releasedate included', async () => {
    await expect(fetchXtreamVodDetail(...login(), '50000')).resolves.toEqual({
      plot: 'About Movie 1.1.',
      cast: 'A, B',
      director: 'C',
      genre: 'Drama',
      releaseDate: '2021-05-01',
      duration: '01:52:10',
    })
    await expect(fetchXtreamVodDetail(...login(), '1')).resolves.toEqual({})
  })

  it('merges season keys of one number, drops only malformed episodes and sorts seasons', async () => {
    const episode = (id: string, num: unknown) => ({
      id,
      episode_num: num,
      title: `E${id}`,
      container_extension: 'mp4',
      info: { duration: '00:40:00' },
    })
    provider.current.ctx.xtream.catalogue.seriesInfo['900'] = {
      info: { plot: 'P', releaseDate: '2001-11-06' },
      episodes: {
        '2': [episode('21', 1)],
        '01': [episode('11', 1), { id: '12', title: 'no number' }],
        '10': [episode('101', '1')],
        '1': [episode('13', 3)],
        Specials: [episode('0', 1)],
      },
    }
    const detail = await fetchXtreamSeriesDetail(...login(), '900')
    expect(detail.seasons).toEqual([1, 2, 10])
    expect(Object.keys(detail.episodesBySeason).sort()).toEqual(['1', '10', '2'])
    expect(detail.episodesBySeason['1'].map((e) => [e.id, e.season, e.episodeNum]).sort()).toEqual([
      ['11', 1, 1],
      ['13', 1, 3],
    ])
    expect(detail.episodesBySeason['10'][0].url).toBe(`${provider.current.url}/series/user/pass/101.mp4`)
    expect(detail).toMatchObject({ plot: 'P', releaseDate: '2001-11-06' })
  })

  it('reads a recorded series detail', async () => {
    provider.current.ctx.xtream.catalogue.seriesInfo['245250002'] = JSON.parse(
      readRealFixture('xtream/iptvboss_get_series_info_cut.json'),
    )
    const detail = await fetchXtreamSeriesDetail(...login(), '245250002')
    expect(detail.seasons).toEqual([1])
    expect(detail.episodesBySeason['1']).toHaveLength(3)
    expect(detail.episodesBySeason['1'][0]).toMatchObject({
      id: '1207853',
      episodeNum: 1,
      duration: '00:43:00',
      title: '24 - S01E01 - 12-00 A.M. - 1-00 A.M',
    })
    expect(detail.genre).toBe('Action & Adventure / Drama / Crime')
  })

  it('fails when the detail reply is not JSON', async () => {
    provider.current.failures.add({ mode: 'html', match: 'get_series_info' })
    await expect(fetchXtreamSeriesDetail(...login(), '70000')).rejects.toThrow('not JSON')
  })
})

describe('account', () => {
  it.each([
    ['1801763624', 1801763624],
    [1801763624, 1801763624],
    ['0', null],
    ['', null],
    [null, null],
    [undefined, null],
    ['soon', null],
  ])('expiry %j gives %j', async (expDate, expected) => {
    provider.current.ctx.xtream.accounts[0].expDate = expDate
    await expect(fetchXtreamAccountInfo(...login())).resolves.toEqual({ expiresAt: expected })
  })

  it('fails for wrong credentials and a reply that is not JSON', async () => {
    await expect(fetchXtreamAccountInfo(...login('user', 'nope'))).rejects.toThrow('HTTP error! status: 401')
    provider.current.failures.add({ mode: 'malformed-json' })
    await expect(fetchXtreamAccountInfo(...login())).rejects.toThrow('not JSON')
  })

  it('builds the guide address that the panel serves', async () => {
    const url = buildXtreamEpgUrl(...login(ODD.username, ODD.password))
    expect(url).toBe(`${provider.current.url}/xmltv.php?username=a%40b%2Fc%26d%20e&password=p%2Fw%26x%20y`)
    const guide = await fetch(url)
    expect(await guide.text()).toContain('<channel id="ch1000.example">')
  })
})
