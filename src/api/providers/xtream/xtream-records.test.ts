import { describe, expect, it } from 'vitest'
import { parseAddedAt, parseRating } from '@/api/providers/provider-values'
import { categoryNames, readCategories, readChannel, readEpisode, readSeriesItem, readVodItem } from './xtream-records'
import { readRealFixture } from '@/api/providers/testing/fixtures'

const account = { server: 'http://p.tv', username: 'u', password: 'p' }
const groups = new Map([['1', 'News']])
const stream = { name: 'One', stream_id: 7, category_id: '1' }

describe('value conversions', () => {
  it.each([
    [undefined, undefined],
    [1700000000, 1700000000],
    ['1700000000', 1700000000],
    [' 1700000000abc', 1700000000],
    ['0', undefined],
    [-5, undefined],
    ['soon', undefined],
  ])('parseAddedAt(%j) = %j', (value, expected) => {
    expect(parseAddedAt(value)).toBe(expected)
  })

  it.each([
    [undefined, undefined],
    ['7.5', 7.5],
    [3, 3],
    ['8/10', 8],
    ['N/A', undefined],
    ['', undefined],
  ])('parseRating(%j) = %j', (value, expected) => {
    expect(parseRating(value)).toBe(expected)
  })
})

describe('live stream to channel', () => {
  it('maps every member', () => {
    const raw = {
      ...stream,
      stream_icon: 'http://i/1.png',
      epg_channel_id: 'one.tv',
      tv_archive: 1,
      tv_archive_duration: '7',
      added: '1700000000',
      extra: 1,
    }
    expect(readChannel(raw, account, groups)).toEqual({
      name: 'One',
      url: 'http://p.tv/live/u/p/7.m3u8',
      id: 'one.tv',
      logo: 'http://i/1.png',
      group: 'News',
      tvArchive: true,
      tvArchiveDuration: 7,
      addedAt: 1700000000,
    })
  })

  it.each([
    ['archive flag as text', { tv_archive: '1' }, { tvArchive: false }],
    ['duration "0"', { tv_archive_duration: '0' }, { tvArchiveDuration: 0 }],
    ['duration 0', { tv_archive_duration: 0 }, { tvArchiveDuration: undefined }],
    ['duration null', { tv_archive_duration: null }, { tvArchiveDuration: undefined }],
    // an unreadable archive length must not cost the channel itself
    ['duration not a number', { tv_archive_duration: 'week' }, { tvArchiveDuration: undefined }],
    ['unknown category', { category_id: 99 }, { group: 'Uncategorized' }],
    ['numeric category id', { category_id: 1 }, { group: 'News' }],
    ['empty icon and guide id', { stream_icon: '', epg_channel_id: '' }, { logo: undefined, id: undefined }],
    [
      'null members',
      { stream_icon: null, epg_channel_id: null, added: null },
      { logo: undefined, id: undefined, addedAt: undefined },
    ],
  ])('%s', (_, extra, expected) => {
    const channel = readChannel({ ...stream, ...extra }, account, groups)
    expect(channel).toMatchObject({ name: 'One' })
    for (const [member, value] of Object.entries(expected))
      expect(channel?.[member as keyof typeof channel]).toBe(value)
  })

  it.each([
    ['a blank name', { name: '  ' }],
    ['a name that is not text', { name: 5 }],
    ['no stream id', { stream_id: undefined }],
    ['an empty stream id', { stream_id: '' }],
  ])('skips an entry with %s', (_, extra) => {
    expect(readChannel({ ...stream, ...extra }, account, groups)).toBeUndefined()
  })

  it.each([null, 'x', 5, []])('skips %j', (entry) => {
    expect(readChannel(entry, account, groups)).toBeUndefined()
  })
})

describe('catalogue records', () => {
  it('maps a movie with numbers as text and a default extension', () => {
    expect(
      readVodItem(
        { name: 'Film', stream_id: 12, category_id: 3, rating: '6.3', added: '1535126376', stream_icon: '' },
        account,
      ),
    ).toEqual({
      id: '12',
      name: 'Film',
      rating: 6.3,
      addedAt: 1535126376,
      categoryId: '3',
      url: 'http://p.tv/movie/u/p/12.mp4',
    })
  })

  it('maps a series whose category is null into no category', () => {
    expect(
      readSeriesItem({
        name: 'Power',
        series_id: 2,
        cover: 'http://c/p.jpg',
        rating: '0',
        last_modified: '1534278981',
        category_id: null,
      }),
    ).toEqual({
      id: '2',
      name: 'Power',
      poster: 'http://c/p.jpg',
      rating: 0,
      addedAt: 1534278981,
      categoryId: '',
    })
  })

  it('maps an episode and drops a malformed one', () => {
    const episode = {
      id: '5',
      episode_num: '2',
      title: 'T',
      container_extension: 'mkv',
      info: { duration: '00:42:00', movie_image: '' },
    }
    expect(readEpisode(episode, 1, account)).toEqual({
      id: '5',
      title: 'T',
      season: 1,
      episodeNum: 2,
      duration: '00:42:00',
      url: 'http://p.tv/series/u/p/5.mkv',
    })
    expect(readEpisode({ ...episode, info: [] }, 1, account)).not.toHaveProperty('duration')
    expect(readEpisode({ ...episode, title: undefined }, 1, account)).toBeUndefined()
    expect(readEpisode({ ...episode, episode_num: 'two' }, 1, account)).toBeUndefined()
  })
})

describe('recorded panel answers', () => {
  it('reads every live stream of a real category page', () => {
    const categories = readCategories(JSON.parse(readRealFixture('xtream/iptvboss_get_live_categories.json')))
    const streams: unknown[] = JSON.parse(readRealFixture('xtream/iptvboss_get_live_streams_cat1.json'))
    const channels = streams.map((entry) => readChannel(entry, account, categoryNames(categories)))
    expect(categories).toHaveLength(74)
    expect(channels).toHaveLength(18)
    expect(channels[0]).toEqual({
      name: 'Background Music for Work & Focus',
      url: 'http://p.tv/live/u/p/10002.m3u8',
      id: 'BackgroundMusicforWorkFocus.d120',
      logo: 'https://anonym0us.encodes.me/channel_logos/countries/united-states/wrk&focus.png',
      group: 'US| Ambience',
      tvArchive: false,
      addedAt: 1779477390,
    })
  })

  it.each([
    ['xtream/iptvboss_get_series_first7.json', 7, { id: '245250002', name: '24', rating: 7, categoryId: '111' }],
    ['xtream/telly_iris_get_series.json', 12, { id: '2', name: 'Power', rating: 0, categoryId: '' }],
    ['xtream/telly_eternal_get_series_empty.json', 0, undefined],
  ])('reads the series of %s', (file, count, first) => {
    const series = (JSON.parse(readRealFixture(file)) as unknown[]).map(readSeriesItem)
    expect(series.filter(Boolean)).toHaveLength(count)
    if (first) expect(series[0]).toMatchObject(first)
  })

  it('reads a recorded movie list', () => {
    const [movie] = (JSON.parse(readRealFixture('xtream/telly_hellraiser_get_vod_streams.json')) as unknown[]).map(
      (m) => readVodItem(m, account),
    )
    expect(movie).toEqual({
      id: '130529',
      name: 'The Equalizer 2 (CAM)',
      poster: 'http://liquidit.info:8080/images/cQvc9N6JiMVKqol3wcYrGshsIdZ_small.jpg',
      rating: 6.3,
      addedAt: 1535126376,
      categoryId: '324',
      url: 'http://p.tv/movie/u/p/130529.mp4',
    })
  })
})
