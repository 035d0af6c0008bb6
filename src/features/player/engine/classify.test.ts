import { describe, expect, it } from 'vitest'
import { isHlsUrl } from './classify'

describe('source classification', () => {
  it.each([
    ['http://a/live.m3u8', true],
    ['http://a/LIVE.M3U8?token=1', true],
    ['http://a/live.m3u8#frag', false],
    ['http://a/live.m3u8/x', false],
    ['http://a/movie.mp4', false],
    ['http://a/rec.ts', false],
    ['http://127.0.0.1:5/files/rec.ts', false],
  ])('%s is HLS: %s', (url, hls) => {
    expect(isHlsUrl(url)).toBe(hls)
  })
})
