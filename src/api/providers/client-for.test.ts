import { describe, expect, it } from 'vitest'
import { useFakeProvider } from './testing/fake-provider'
import { clientFor } from './client-for'
import type { ProviderSource } from './provider-client'

const MAC = '00:1A:79:00:00:01'
const PLAYLIST = '#EXTM3U x-tvg-url="http://guide.example/epg.xml"\n#EXTINF:-1 group-title="News",One\nhttp://a/1\n'
const provider = useFakeProvider({
  playlists: {
    'guide.m3u': PLAYLIST,
    'utf16.m3u': { body: Buffer.from('\uFEFF' + PLAYLIST, 'utf16le'), type: 'audio/x-mpegurl' },
    'multicast.m3u': '#EXTM3U\n#EXTINF:-1,Multicast\nrtp://239.3.1.118:8001\n',
  },
  xtream: {
    size: { categoryCount: 2, perCategory: 2 },
    accounts: [{ username: 'user', password: 'pass', expDate: null }],
  },
  stalker: { macAddresses: [MAC], size: { channelCount: 3 } },
})

describe('clientFor', () => {
  const sources: [string, () => ProviderSource, number, (url: string) => string | undefined][] = [
    [
      'an M3U URL',
      () => ({ kind: 'url', url: `${provider.current.url}/m3u/guide.m3u` }),
      1,
      () => 'http://guide.example/epg.xml',
    ],
    [
      'an Xtream Codes account',
      () => ({ kind: 'xtream', server: provider.current.url, username: 'user', password: 'pass' }),
      4,
      (url) => `${url}/xmltv.php?username=user&password=pass`,
    ],
    [
      'a Stalker portal',
      () => ({ kind: 'stalker', server: `${provider.current.url}/c/`, macAddress: MAC }),
      3,
      () => undefined,
    ],
  ]

  it.each(sources)('loads the channels and the guide address of %s', async (_kind, source, count, guideUrl) => {
    const loaded = await clientFor(source()).loadChannels()
    expect(loaded.channels).toHaveLength(count)
    expect(loaded.guideUrl).toBe(guideUrl(provider.current.url))
  })

  it.each([
    ['a UTF-16 playlist', 'utf16.m3u', 1, undefined],
    ['a playlist of multicast streams only', 'multicast.m3u', 0, 'no playable entries'],
    ['an error page served as the playlist', 'error-page.m3u', 0, 'not an M3U playlist'],
  ])('loads %s, saying why when it gives no channel', async (_kind, file, count, reason) => {
    if (file === 'error-page.m3u') provider.current.failures.add({ mode: 'html', match: file })
    const loaded = await clientFor({ kind: 'url', url: `${provider.current.url}/m3u/${file}` }).loadChannels()
    expect(loaded.channels).toHaveLength(count)
    expect(loaded.emptyReason).toBe(reason)
  })

  it('passes the progress of a category-by-category load on', async () => {
    const reports: [number, number][] = []
    const source: ProviderSource = { kind: 'xtream', server: provider.current.url, username: 'user', password: 'pass' }
    await clientFor(source).loadChannels({ onProgress: (loaded, total) => reports.push([loaded, total]) })
    expect(reports.at(-1)).toEqual([2, 2])
  })
})
