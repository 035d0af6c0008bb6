import { describe, expect, it } from 'vitest'
import { xtreamApiUrl, xtreamEpisodeUrl, xtreamGuideUrl, xtreamLiveUrl, xtreamMovieUrl } from './xtream-urls'

const plain = { server: 'http://p.tv:8080', username: 'u', password: 'p' }

describe('Xtream URLs', () => {
  it('removes exactly one trailing slash from the server', () => {
    expect(xtreamLiveUrl({ ...plain, server: 'http://p.tv:8080/' }, '7')).toBe(xtreamLiveUrl(plain, '7'))
    expect(xtreamLiveUrl({ ...plain, server: 'http://p.tv:8080//' }, '7')).toBe('http://p.tv:8080//live/u/p/7.m3u8')
  })

  it('builds each address in its exact form', () => {
    expect(xtreamApiUrl(plain)).toBe('http://p.tv:8080/player_api.php?username=u&password=p')
    expect(xtreamApiUrl(plain, 'get_live_streams', ['category_id', 'a b&c'])).toBe(
      'http://p.tv:8080/player_api.php?username=u&password=p&action=get_live_streams&category_id=a%20b%26c',
    )
    expect(xtreamLiveUrl(plain, '7')).toBe('http://p.tv:8080/live/u/p/7.m3u8')
    expect(xtreamMovieUrl(plain, '8', 'mkv')).toBe('http://p.tv:8080/movie/u/p/8.mkv')
    expect(xtreamMovieUrl(plain, '8', undefined)).toBe('http://p.tv:8080/movie/u/p/8.mp4')
    expect(xtreamEpisodeUrl(plain, '9', '')).toBe('http://p.tv:8080/series/u/p/9.mp4')
    expect(xtreamGuideUrl(plain)).toBe('http://p.tv:8080/xmltv.php?username=u&password=p')
  })

  it('percent-encodes user name and password everywhere', () => {
    const odd = { server: 'http://p.tv', username: 'a@b/c', password: 'p&w d' }
    expect(xtreamApiUrl(odd)).toBe('http://p.tv/player_api.php?username=a%40b%2Fc&password=p%26w%20d')
    expect(xtreamLiveUrl(odd, '1')).toBe('http://p.tv/live/a%40b%2Fc/p%26w%20d/1.m3u8')
    expect(xtreamMovieUrl(odd, '1', 'mp4')).toBe('http://p.tv/movie/a%40b%2Fc/p%26w%20d/1.mp4')
    expect(xtreamGuideUrl(odd)).toBe('http://p.tv/xmltv.php?username=a%40b%2Fc&password=p%26w%20d')
  })
})
