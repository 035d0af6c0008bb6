import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { setHttpFetch } from '@/api/providers/http'
import { fetchStalkerChannels, resolveStalkerStreamUrl } from './stalker-api'
import { decodeStalkerStreamUrl, encodeStalkerStreamUrl } from './stalker-urls'
import { useFakeProvider } from '@/api/providers/testing/fake-provider'
import { readRealFixture } from '@/api/providers/testing/fixtures'

const MAC = '00:1A:79:00:00:01'
const provider = useFakeProvider({ stalker: { macAddresses: [MAC], size: { channelCount: 10 } } })

function portal(): string {
  return `${provider.current.url}/c/`
}

function headersOf(action: string) {
  return provider.current.requests.filter((r) => r.path.includes(`action=${action}`)).map((r) => r.headers)
}

afterEach(() => {
  provider.current.ctx.stalker.pageSize = undefined
  provider.current.ctx.stalker.reportedTotal = undefined
  provider.current.ctx.stalker.tokenTtlMs = 60_000
})

describe('fetchStalkerChannels', () => {
  it('hands the token of its handshake to every later call with the MAC cookie', async () => {
    const channels = await fetchStalkerChannels(portal(), MAC)
    expect(channels).toHaveLength(10)
    const paths = provider.current.requests.map((r) => r.path)
    expect(paths).toEqual([
      '/c/portal.php?type=stb&action=handshake&token=&JsHttpRequest=1-xml',
      '/c/portal.php?type=stb&action=get_profile&JsHttpRequest=1-xml',
      '/c/portal.php?type=itv&action=get_genres&JsHttpRequest=1-xml',
      '/c/portal.php?type=itv&action=get_all_channels&JsHttpRequest=1-xml',
    ])
    const cookie = `mac=00%3A1A%3A79%3A00%3A00%3A01; stb_lang=en; timezone=UTC`
    const [handshake] = headersOf('handshake')
    expect(handshake.cookie).toBe(cookie)
    expect(handshake.authorization).toBeUndefined()
    const tokens = new Set(provider.current.requests.slice(1).map((r) => r.headers.authorization))
    expect(tokens.size).toBe(1)
    expect([...tokens][0]).toMatch(/^Bearer [0-9A-F]{32}$/)
  })

  it('maps channels with genres, Uncategorized and pseudo-URLs that keep the slash', async () => {
    const [first, second, third] = await fetchStalkerChannels(portal(), MAC)
    expect(first).toEqual({
      name: 'Portal Channel 1',
      url: encodeStalkerStreamUrl(portal(), MAC, 'ffrt http://localhost/ch/100'),
      id: '100',
      logo: 'https://logos.example.com/p0.png',
      group: 'english',
    })
    expect(second).toMatchObject({ group: 'sports' })
    expect(second).not.toHaveProperty('logo')
    expect(third).toMatchObject({ group: 'Uncategorized' })
    expect(decodeStalkerStreamUrl(first.url)?.server).toBe(portal())
  })

  it('reads every page of a paged channel list', async () => {
    provider.current.ctx.stalker.pageSize = 4
    const channels = await fetchStalkerChannels(portal(), MAC)
    expect(channels.map((c) => c.id)).toEqual(['100', '101', '102', '103', '104', '105', '106', '107', '108', '109'])
    expect(
      provider.current.requests
        .filter((r) => r.path.includes('get_all_channels'))
        .map((r) => new URL(r.path, 'http://x').searchParams.get('p')),
    ).toEqual([null, '2', '3'])
  })

  // About 1,430 requests each: more time than the default on a busy machine.
  describe('a portal of 20,000 channels paged by 14', { timeout: 60_000 }, () => {
    const big = Array.from({ length: 20_000 }, (_, i) => ({
      id: String(i),
      name: `Channel ${i}`,
      cmd: `ffrt http://localhost/ch/${i}`,
      tv_genre_id: '1',
    }))
    let small: unknown[]
    beforeEach(() => {
      small = provider.current.ctx.stalker.portal.channels
      provider.current.ctx.stalker.portal.channels = big
      provider.current.ctx.stalker.pageSize = 14
      // Pages that take a moment show how many the client keeps in flight.
      provider.current.failures.add({ mode: 'slow', delayMs: 5, match: '&p=' })
      provider.current.stats.maxInFlight = 0
    })
    afterEach(() => {
      provider.current.ctx.stalker.portal.channels = small
    })

    it('loads every channel in portal order with a few pages in flight', async () => {
      const notices: string[] = []
      const channels = await fetchStalkerChannels(portal(), MAC, { onShortfall: (notice) => notices.push(notice) })
      expect(channels).toHaveLength(20_000)
      expect(channels.every((channel, i) => channel.id === String(i))).toBe(true)
      expect(provider.current.stats.maxInFlight).toBeGreaterThan(1)
      expect(provider.current.stats.maxInFlight).toBeLessThanOrEqual(12)
      expect(notices).toEqual([])
    })

    it('stops at the first empty page and says the reported total was not reached', async () => {
      provider.current.ctx.stalker.reportedTotal = 20_100
      const notices: string[] = []
      const channels = await fetchStalkerChannels(portal(), MAC, { onShortfall: (notice) => notices.push(notice) })
      expect(channels).toHaveLength(20_000)
      expect(notices).toEqual(['The portal reported 20100 channels but sent 20000; the list may be incomplete.'])
      const pages = provider.current.requests.filter((r) => r.path.includes('get_all_channels'))
      expect(pages.length).toBeLessThan(1430 + 12)
    })
  })

  it('reads the recorded portal answers', async () => {
    const saved = { ...provider.current.ctx.stalker.portal }
    provider.current.ctx.stalker.portal.genres = JSON.parse(readRealFixture('stalker/stalkervod_genres.json')).js
    provider.current.ctx.stalker.portal.channels = JSON.parse(
      readRealFixture('stalker/stalkervod_channels.json'),
    ).js.data
    try {
      const [channel] = await fetchStalkerChannels(portal(), MAC)
      expect(channel).toMatchObject({ name: 'USA NETWORK', id: '153', group: 'english' })
      expect(channel).not.toHaveProperty('logo')
      expect(decodeStalkerStreamUrl(channel.url)?.cmd).toBe('ffrt http://localhost/ch/353')
    } finally {
      Object.assign(provider.current.ctx.stalker.portal, saved)
    }
  })

  it.each([
    [
      'an unknown MAC address',
      () => fetchStalkerChannels(portal(), '00:00:00:00:00:00'),
      'Stalker portal handshake did not return a token — check the portal URL and MAC address.',
    ],
    [
      'a failing portal',
      () => (provider.current.failures.add({ mode: '500', match: 'get_genres' }), fetchStalkerChannels(portal(), MAC)),
      'HTTP error! status: 500',
    ],
    [
      'an HTML error page',
      () => (
        provider.current.failures.add({ mode: 'html', match: 'get_all_channels' }),
        fetchStalkerChannels(portal(), MAC)
      ),
      'Unexpected response from Stalker portal.',
    ],
    [
      'a JSON reply without "js"',
      () => (
        provider.current.failures.add({ mode: 'json-error', match: 'handshake' }),
        fetchStalkerChannels(portal(), MAC)
      ),
      'Unexpected response from Stalker portal.',
    ],
  ])('fails on %s', async (_, load, message) => {
    await expect(load()).rejects.toThrow(message)
  })
})

describe('resolveStalkerStreamUrl', () => {
  it('resolves a channel to a one-time link with a fresh token each time', async () => {
    // Long enough for the load's own calls on a busy machine; the resolve comes after it ran out.
    provider.current.ctx.stalker.tokenTtlMs = 1000
    const [channel] = await fetchStalkerChannels(portal(), MAC)
    await new Promise((resolve) => setTimeout(resolve, 1100))
    const link = await resolveStalkerStreamUrl(channel.url)
    expect(link).toMatch(new RegExp(`^${provider.current.url}/stalker-stream/100\\.m3u8\\?token=[0-9a-f]+$`))
    expect((await fetch(link)).status).toBe(200)
    expect((await fetch(link)).status).toBe(403)
    await expect(resolveStalkerStreamUrl(channel.url)).resolves.not.toBe(link)
    const createLink = provider.current.requests.filter((r) => r.path.includes('create_link'))
    expect(createLink[0].path).toBe(
      `/c/portal.php?type=itv&action=create_link&cmd=ffrt%20http%3A%2F%2Flocalhost%2Fch%2F100&JsHttpRequest=1-xml`,
    )
    expect(new Set(headersOf('create_link').map((h) => h.authorization)).size).toBe(2)
  })

  it.each([
    ['a URL without cmd', 'stalker://play?server=http%3A%2F%2Fp&mac=m', 'Not a Stalker portal stream URL.'],
    ['an ordinary URL', 'http://p/live.m3u8', 'Not a Stalker portal stream URL.'],
  ])('refuses %s', async (_, url, message) => {
    await expect(resolveStalkerStreamUrl(url)).rejects.toThrow(message)
  })

  it('fails when the portal has no link for the command', async () => {
    await expect(
      resolveStalkerStreamUrl(encodeStalkerStreamUrl(portal(), MAC, 'ffrt http://localhost/ch/nope')),
    ).rejects.toThrow('Stalker portal did not return a playable stream URL.')
  })
})

describe('odd portal replies', () => {
  function portalAnswering(replies: Record<string, unknown>) {
    const calls: string[] = []
    setHttpFetch(async (url) => {
      const action = new URL(url).searchParams.get('action') ?? ''
      calls.push(action)
      return new Response(JSON.stringify(action in replies ? replies[action] : { js: { token: 'T' } }))
    })
    return calls
  }

  afterEach(() => setHttpFetch((url, init) => fetch(url, init)))

  it.each([
    ['ffmpeg http://cdn/live.m3u8?t=1 extra words', 'http://cdn/live.m3u8?t=1'],
    ['https://cdn/a.ts', 'https://cdn/a.ts'],
    ['ffmpeg rtmp://cdn/live', 'ffmpeg rtmp://cdn/live'],
  ])('takes the http link out of %j', async (cmd, expected) => {
    portalAnswering({ create_link: { js: { cmd } } })
    await expect(resolveStalkerStreamUrl(encodeStalkerStreamUrl('http://p/', 'm', 'c'))).resolves.toBe(expected)
  })

  it('stops paging when the portal ignores the page number', async () => {
    const page = { js: { total_items: '5000', data: [{ id: 1, name: 'A', cmd: 'c1' }] } }
    const calls = portalAnswering({ get_genres: { js: [] }, get_all_channels: page })
    const notices: string[] = []
    await expect(
      fetchStalkerChannels('http://p/', 'm', { onShortfall: (notice) => notices.push(notice) }),
    ).resolves.toHaveLength(1)
    // The first page and at most one round of pages in flight.
    expect(calls.filter((c) => c === 'get_all_channels').length).toBeLessThanOrEqual(1 + 12)
    expect(notices).toEqual(['The portal reported 5000 channels but sent 1; the list may be incomplete.'])
  })

  it('stops paging a portal that reports 10^12 channels and sends a new one on every page', async () => {
    const calls: string[] = []
    setHttpFetch(async (url) => {
      const query = new URL(url).searchParams
      const action = query.get('action') ?? ''
      calls.push(action)
      const page = Number(query.get('p') ?? 1)
      const channels = { total_items: 1e12, data: [{ id: page, name: `C${page}`, cmd: `c${page}` }] }
      const replies: Record<string, unknown> = { get_all_channels: channels, get_genres: [] }
      return new Response(JSON.stringify({ js: replies[action] ?? { token: 'T' } }))
    })
    const notices: string[] = []
    const channels = await fetchStalkerChannels('http://p/', 'm', { onShortfall: (notice) => notices.push(notice) })
    expect(channels).toHaveLength(10_000)
    expect(calls.filter((c) => c === 'get_all_channels')).toHaveLength(10_000)
    expect(notices).toEqual([
      'The portal reported 1000000000000 channels, more than can be loaded; loading stopped after 10000 pages with 10000 channels.',
    ])
  })

  it.each([
    ['genres that are null', { get_genres: { js: null } }, 'Unexpected response from Stalker portal.'],
    [
      'channel data that is not a list',
      { get_genres: { js: [] }, get_all_channels: { js: { data: {} } } },
      'Unexpected response from Stalker portal.',
    ],
    ['a handshake without a token', { handshake: { js: { token: '' } } }, 'check the portal URL and MAC address'],
  ])('fails on %s', async (_, replies, message) => {
    portalAnswering(replies)
    await expect(fetchStalkerChannels('http://p/', 'm')).rejects.toThrow(message)
  })

  it('gives an empty list for a channels payload without data and skips unusable entries', async () => {
    portalAnswering({ get_genres: { js: [] }, get_all_channels: { js: {} } })
    await expect(fetchStalkerChannels('http://p/', 'm')).resolves.toEqual([])
    portalAnswering({
      get_genres: { js: [] },
      get_all_channels: {
        js: {
          data: [null, { id: 1, name: ' ', cmd: 'c' }, { id: 2, name: 'B', cmd: '' }, { id: 3, name: 'C', cmd: 'c3' }],
        },
      },
    })
    await expect(fetchStalkerChannels('http://p/', 'm')).resolves.toMatchObject([
      { id: '3', name: 'C', group: 'Uncategorized' },
    ])
  })
})
