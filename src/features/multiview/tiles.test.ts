import { describe, expect, it } from 'vitest'
import { emptyTiles, placeChannel, tileLabel } from './tiles'

const news = { name: 'News', url: 'http://a/news.m3u8' }
const sport = { name: 'Sport', url: 'http://a/sport.m3u8' }

describe('multiview tiles', () => {
  it('fills only the active tile, replaces its channel, and lets a channel play twice', () => {
    let tiles = placeChannel(emptyTiles(), 0, news)
    expect(tiles).toEqual([news, null, null, null])
    tiles = placeChannel(tiles, 3, news)
    expect(tiles).toEqual([news, null, null, news])
    tiles = placeChannel(tiles, 0, sport)
    expect(tiles).toEqual([sport, null, null, news])
  })

  it('labels a tile by its channel, or asks for one', () => {
    expect(tileLabel(news)).toBe('Focus News')
    expect(tileLabel(null)).toBe('Empty tile — pick a channel from the list')
  })
})
