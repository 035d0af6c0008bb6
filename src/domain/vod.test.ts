import { describe, expect, it } from 'vitest'
import { EpisodeSchema, SeriesDetailSchema, SeriesItemSchema, VodDetailSchema, VodItemSchema } from './vod'

const movie = { id: '12', name: 'Film', categoryId: '3', url: 'http://h/movie/u/p/12.mkv' }
const episode = { id: 'e1', title: '', season: 1, episodeNum: 1, url: 'http://h/series/u/p/e1.mp4' }

describe('catalogue records', () => {
  it('accept minimal records and drop unknown members', () => {
    expect(VodItemSchema.parse({ ...movie, stream_icon: 'x' })).toEqual(movie)
    expect(SeriesItemSchema.parse({ id: '9', name: 'S', categoryId: '' })).toEqual({
      id: '9',
      name: 'S',
      categoryId: '',
    })
    expect(EpisodeSchema.parse(episode)).toEqual(episode)
    expect(VodDetailSchema.parse({ duration: '01:52:10', plot: 'p' })).toEqual({ duration: '01:52:10', plot: 'p' })
  })

  it.each([
    [VodItemSchema, { ...movie, id: '' }, 'id'],
    [VodItemSchema, { ...movie, name: '' }, 'name'],
    [VodItemSchema, { ...movie, rating: Number.NaN }, 'rating'],
    [VodItemSchema, { ...movie, categoryId: 3 }, 'categoryId'],
    [VodItemSchema, { ...movie, url: '12.mkv' }, 'url'],
    [SeriesItemSchema, { id: '1', name: 'S' }, 'categoryId'],
    [EpisodeSchema, { ...episode, season: '1' }, 'season'],
    [EpisodeSchema, { ...episode, id: '' }, 'id'],
  ] as const)('reject a bad member (%#)', (schema, value, member) => {
    const result = schema.safeParse(value)
    expect(result.success).toBe(false)
    expect(result.error?.issues.map((i) => i.path[0])).toContain(member)
  })

  it('keeps a season key as written while the number drops the zero', () => {
    const detail = SeriesDetailSchema.parse({ seasons: [1], episodesBySeason: { '01': [episode] } })
    expect(Object.keys(detail.episodesBySeason)).toEqual(['01'])
    expect(detail.seasons).toEqual([1])
  })

  it('fails a series detail holding one bad episode', () => {
    const result = SeriesDetailSchema.safeParse({
      seasons: [1],
      episodesBySeason: { '1': [episode, { ...episode, url: '' }] },
    })
    expect(result.success).toBe(false)
  })
})
