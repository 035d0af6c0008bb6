import { describe, expect, it, vi } from 'vitest'
import { setHttpFetch } from './http'
import { fetchPlaylistText, PLAYLIST_USER_AGENT } from './playlist'
import { parseM3u } from './m3u/m3u-parser'
import { useFakeProvider } from './testing/fake-provider'
import { readRealFixture } from './testing/fixtures'

const PROXY_PATH = '/.netlify/functions/fetchPlaylist'
const BOM_PLAYLIST = '\uFEFF#EXTM3U\r\n#EXTINF:-1,Ä\r\nhttp://h/1\r\n'
const CYRILLIC = readRealFixture('m3u/iptvru_catchup_shift.m3u')
const LATIN = '#EXTM3U\n#EXTINF:-1 group-title="Télé",Arte Français\nhttp://h/1\n'

function utf16(text: string, order: 'le' | 'be'): Uint8Array {
  const bytes = Buffer.from('\uFEFF' + text, 'utf16le')
  if (order === 'be') bytes.swap16()
  return bytes
}

const provider = useFakeProvider({
  playlists: {
    'bom.m3u': BOM_PLAYLIST,
    'utf16le.m3u': { body: utf16(CYRILLIC, 'le'), type: 'audio/x-mpegurl' },
    'utf16be-declared-utf8.m3u': { body: utf16(CYRILLIC, 'be'), type: 'audio/x-mpegurl; charset=utf-8' },
    'latin1.m3u': { body: Buffer.from(LATIN, 'latin1'), type: 'audio/x-mpegurl; charset="ISO-8859-1"' },
    'unknown-charset.m3u': { body: Buffer.from(LATIN, 'utf8'), type: 'audio/x-mpegurl; charset=x-no-such' },
    'undeclared.m3u': { body: Buffer.from(LATIN, 'utf8'), type: 'audio/x-mpegurl' },
  },
})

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

  it.each([
    ['UTF-16LE with a byte-order mark', 'utf16le.m3u', CYRILLIC],
    ['UTF-16BE with a byte-order mark, whatever the header says', 'utf16be-declared-utf8.m3u', CYRILLIC],
    ['the charset the reply declares', 'latin1.m3u', LATIN],
    ['UTF-8 when the declared charset is unknown', 'unknown-charset.m3u', LATIN],
    ['UTF-8 when nothing is declared', 'undeclared.m3u', LATIN],
  ])('decodes by %s', async (_, file, text) => {
    const decoded = await fetchPlaylistText(`${provider.current.url}/m3u/${file}`)
    expect(decoded).toBe(text)
    expect(parseM3u(decoded)).toEqual(parseM3u(text))
  })

  it('masks the account secrets of the address in a refusal text', async () => {
    setHttpFetch(async (url) => {
      throw new Error(`error sending request for url (${url})`)
    })
    try {
      const failure = fetchPlaylistText(
        'http://h:8080/player_api.php?username=joe&password=s3cret&action=get_live_streams',
      )
      await expect(failure).rejects.toThrow(
        'error sending request for url (http://h:8080/player_api.php?username=***&password=***&action=get_live_streams)',
      )
    } finally {
      setHttpFetch((url, init) => fetch(url, init))
    }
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

  it('masks the account secrets in a proxy error that quotes the address', async () => {
    useProxy()
    provider.current.failures.add({ mode: '404', match: '/live/' })
    await expect(fetchPlaylistText(`${provider.current.url}/live/joe/s3cret/1.m3u8`)).rejects.toThrow(
      '/live/***/***/1.m3u8',
    )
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
