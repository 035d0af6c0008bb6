import { afterEach, describe, expect, it, vi } from 'vitest'
import { log } from './log'
import { setKnownSecrets } from './mask-credentials'

afterEach(() => {
  setKnownSecrets([])
  vi.restoreAllMocks()
})

/** Every argument the console got, as the one text a user would copy out of it. */
function written(write: () => void): string {
  const error = vi.spyOn(console, 'error').mockImplementation(() => {})
  error.mockClear()
  write()
  expect(error.mock.calls.flat().every((part) => typeof part === 'string')).toBe(true)
  return error.mock.calls.flat().join(' ')
}

// Provider addresses as hls.js puts them in its events: the failed fragment's, the loader's.
const hlsEvent = (url: string) => ({
  type: 'networkError',
  details: 'fragLoadError',
  fatal: true,
  url,
  frag: { _url: url, relurl: url, sn: 3, stats: { loading: { start: 1 } } },
  context: { url, responseType: 'text' },
  response: { code: 404, text: `Not found: ${url}` },
  error: new Error(`HTTP 404 for ${url}`),
  networkDetails: { responseURL: url },
  loader: { abort() {} },
})

describe('log', () => {
  it.each([
    ['Xtream stream path', 'http://h:8080/live/someuser/S3cretPass/100.m3u8'],
    ['u and p', 'http://h/get.php?u=someuser&p=S3cretPass&type=m3u'],
    ['upper-case name', 'http://h/list.m3u?USER=someuser&PASSWORD=S3cretPass'],
    ['encoded name', 'http://h/list.m3u?username=someuser&pass%77ord=S3cretPass'],
    ['user info', 'http://someuser:S3cretPass@h/list.m3u8'],
    ['token', 'http://h/ch/1.m3u8?token=S3cretPass&user=someuser'],
    ['";" between pairs', 'http://h/list.m3u?user=someuser;password=S3cretPass'],
    ['address copied out of HTML', 'http://h/get.php?username=someuser&amp;password=S3cretPass&amp;type=m3u'],
  ])('writes no secret of a %s, in a text or in an object', (_, url) => {
    for (const part of [url, `Request failed (${url})`, hlsEvent(url), new TypeError(`Failed to fetch ${url}`)]) {
      const text = written(() => log.error('Fatal HLS error:', part))
      expect(text).toContain('Fatal HLS error:')
      expect(text).not.toMatch(/S3cretPass/)
      expect(text).not.toMatch(/someuser/)
    }
  })

  it('summarises an event with its fields, the secrets of the saved sources hidden wherever they stand', () => {
    setKnownSecrets(['someuser', 'S3cretPass'])
    const text = written(() => log.error('Fatal HLS error:', hlsEvent('http://h/tv/hls/someuser-S3cretPass/seg.ts')))
    expect(text).toContain('details: "fragLoadError"')
    expect(text).toContain('code: 404')
    expect(text).toContain('error: Error: HTTP 404 for http://h/tv/hls/***-***/seg.ts')
    expect(text).not.toMatch(/S3cretPass|someuser/)
  })

  it('bears objects that refer to themselves, media buffers and long texts', () => {
    const looped: Record<string, unknown> = { name: 'x' }
    looped.self = looped
    expect(written(() => log.error(looped))).toBe('{name: "x", self: {name: "x", self: {name: "x", self: {…}}}}')
    expect(written(() => log.error({ data: new Uint8Array(5_000_000) }))).toBe('{data: [Uint8Array 5000000 bytes]}')
    expect(written(() => log.error('x'.repeat(10_000))).length).toBeLessThan(4100)
  })
})
