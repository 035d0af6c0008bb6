import { describe, expect, it, vi } from 'vitest'
import { setHttpFetch } from './http'
import { fetchPlaylistText, PLAYLIST_USER_AGENT } from './playlist'
import { useFakeProvider } from './testing/fake-provider'

const PROXY_PATH = '/.netlify/functions/fetchPlaylist'
const BOM_PLAYLIST = '\uFEFF#EXTM3U\r\n#EXTINF:-1,Ä\r\nhttp://h/1\r\n'
const provider = useFakeProvider({ playlists: { 'bom.m3u': BOM_PLAYLIST } })

function useProxy() {
  vi.stubEnv('VITE_PLAYLIST_PROXY_URL', `${provider.current.url}/`)
}

describe('fetchPlaylistText, direct', () => {
  it('returns the body decoded as UTF-8 without the byte-order mark', async () => {
    await expect(fetchPlaylistText(`${provider.current.url}/m3u/bom.m3u`)).resolves.toBe(BOM_PLAYLIST.slice(1))
  })

  it('sends the fixed User-Agent and the caller headers, a caller User-Agent replacing it', async () => {
    await fetchPlaylistText(`${provider.current.url}/m3u/bom.m3u`, { headers: { Cookie: 'mac=1' } })
    await fetchPlaylistText(`${provider.current.url}/m3u/bom.m3u`, { headers: { 'user-agent': 'Mine/1' } })
    const [first, second] = provider.current.requests
    expect(first.headers['user-agent']).toBe(PLAYLIST_USER_AGENT)
    expect(first.headers.cookie).toBe('mac=1')
    expect(second.headers['user-agent']).toBe('Mine/1')
  })

  it.each(['401', '404', '451', '500'] as const)(
    'without a proxy reports status %s in the proxy form',
    async (mode) => {
      provider.current.failures.add({ mode })
      await expect(fetchPlaylistText(`${provider.current.url}/m3u/bom.m3u`)).rejects.toThrow(
        `HTTP error! status: ${mode}`,
      )
      expect(provider.current.requests).toHaveLength(1)
    },
  )

  it('without a proxy passes on the refusal of the request itself', async () => {
    provider.current.failures.add({ mode: 'reset' })
    const refusal = await fetch(`${provider.current.url}/m3u/bom.m3u`).catch((error: unknown) => error)
    provider.current.failures.add({ mode: 'reset' })
    await expect(fetchPlaylistText(`${provider.current.url}/m3u/bom.m3u`)).rejects.toThrow((refusal as Error).message)
  })

  it('returns an HTML error page served with status 200 as text', async () => {
    provider.current.failures.add({ mode: 'html' })
    await expect(fetchPlaylistText(`${provider.current.url}/m3u/bom.m3u`)).resolves.toContain('502 Bad Gateway')
  })
})

describe('fetchPlaylistText through the hosted proxy', () => {
  it('retries once through the proxy with only the URL and no page User-Agent', async () => {
    useProxy()
    provider.current.failures.add({ mode: '451', match: '/m3u/', times: 1 })
    const url = `${provider.current.url}/m3u/bom.m3u?user=a&pass=b`
    await expect(fetchPlaylistText(url, { headers: { Cookie: 'mac=1' } })).resolves.toBe(BOM_PLAYLIST.slice(1))
    const proxied = provider.current.requests.find((r) => r.path === PROXY_PATH)
    expect(proxied?.method).toBe('POST')
    expect(proxied?.headers['content-type']).toBe('application/json')
    expect(proxied?.headers['user-agent']).not.toBe(PLAYLIST_USER_AGENT)
    expect(proxied?.headers.cookie).toBeUndefined()
    expect(provider.current.requests.map((r) => r.method)).toEqual(['GET', 'POST', 'GET'])
  })

  it.each([
    ['the proxy error text', [{ mode: '404', match: '/m3u/' }], 'Upstream responded with 404'],
    [
      'the status when the proxy sends no JSON',
      [
        { mode: '404', match: '/m3u/' },
        { mode: '502', match: PROXY_PATH },
      ],
      'HTTP error! status: 502',
    ],
    [
      'a malformed proxy reply',
      [
        { mode: '404', match: '/m3u/' },
        { mode: 'html', match: PROXY_PATH },
      ],
      'Malformed response from playlist proxy.',
    ],
  ] as const)('reports %s, never the provider status', async (_, rules, message) => {
    useProxy()
    for (const rule of rules) provider.current.failures.add({ ...rule })
    await expect(fetchPlaylistText(`${provider.current.url}/m3u/bom.m3u`)).rejects.toThrow(message)
  })

  it('asks the proxy when the URL is not one the direct request can take', async () => {
    useProxy()
    await expect(fetchPlaylistText('ftp://example.com/list.m3u')).rejects.toThrow('A valid http(s) url is required')
  })

  it('treats content that is not text as malformed', async () => {
    vi.stubEnv('VITE_PLAYLIST_PROXY_URL', 'https://proxy.invalid')
    setHttpFetch(async (url) => {
      if (url === `https://proxy.invalid${PROXY_PATH}`) return new Response('{"content":5}')
      throw new Error('refused')
    })
    try {
      await expect(fetchPlaylistText('http://provider.invalid/a.m3u')).rejects.toThrow(
        'Malformed response from playlist proxy.',
      )
    } finally {
      setHttpFetch((url, init) => fetch(url, init))
    }
  })

  it('passes on the refusal when the proxy itself cannot be reached', async () => {
    vi.stubEnv('VITE_PLAYLIST_PROXY_URL', 'http://127.0.0.1:1')
    await expect(fetchPlaylistText('http://127.0.0.1:1/a.m3u')).rejects.toThrow('fetch failed')
  })
})
