import { describe, expect, it } from 'vitest'
import {
  ChannelSchema,
  SavedPlaylistSchema,
  StalkerCredentialsSchema,
  StreamSourceSchema,
  XtreamCredentialsSchema,
} from './channel'

describe('URL rule', () => {
  it.each([
    ['http://example.com/live.m3u8', 'http://example.com/live.m3u8'],
    ['  http://example.com/a \n', 'http://example.com/a'],
    ['\uFEFF\u00A0http://example.com/a', 'http://example.com/a'],
    ['http://exa\tmple.com/a\r\nb', 'http://example.com/ab'],
    ['stalker://play?cmd=ffrt%20http%3A%2F%2Fx%2Fch%2F1', 'stalker://play?cmd=ffrt%20http%3A%2F%2Fx%2Fch%2F1'],
    ['HTTP://Example.COM', 'HTTP://Example.COM'],
    ['rtp://239.3.1.241:8000', 'rtp://239.3.1.241:8000'],
    ['http://[2409:8087::1]:6610/x', 'http://[2409:8087::1]:6610/x'],
    // a letter-led host name with a port reads as a scheme
    ['example.com:8080', 'example.com:8080'],
  ])('accepts %j as %j', (input, expected) => {
    const result = ChannelSchema.safeParse({ name: 'n', url: input })
    expect(result.success).toBe(true)
    expect(result.data?.url).toBe(expected)
  })

  it.each(['example.com', '192.168.1.10:8080', '/relative/path.m3u8', '', '   ', 'http://'])('rejects %j', (input) => {
    const result = ChannelSchema.safeParse({ name: 'n', url: input })
    expect(result.success).toBe(false)
    expect(result.error?.issues.map((i) => i.path[0])).toEqual(['url'])
  })
})

describe('ChannelSchema', () => {
  it('keeps only the listed members', () => {
    const listed = {
      name: 'A',
      url: 'http://h/1',
      id: 'a.tv',
      group: 'News',
      tvArchive: true,
      tvArchiveDuration: 7,
      addedAt: 1700000000,
    }
    expect(ChannelSchema.parse({ ...listed, extra: 'dropped' })).toEqual(listed)
  })

  it.each([
    ['tvArchiveDuration', Number.NaN],
    ['tvArchiveDuration', Number.POSITIVE_INFINITY],
    ['addedAt', '1700000000'],
    ['tvArchive', 1],
    ['name', undefined],
    ['logo', null],
  ])('rejects %s = %j and names the member', (member, value) => {
    const result = ChannelSchema.safeParse({ name: 'A', url: 'http://h/1', [member]: value })
    expect(result.success).toBe(false)
    expect(result.error?.issues.map((i) => i.path[0])).toContain(member)
  })
})

describe('credentials', () => {
  it('keeps user name and password exactly, trims the server', () => {
    expect(XtreamCredentialsSchema.parse({ server: ' http://p.tv:8080 ', username: ' me ', password: 'p w' })).toEqual({
      server: 'http://p.tv:8080',
      username: ' me ',
      password: 'p w',
    })
    expect(StalkerCredentialsSchema.parse({ server: 'http://p.tv/c/', macAddress: '00:1a:79:aa:bb:cc' })).toEqual({
      server: 'http://p.tv/c/',
      macAddress: '00:1a:79:aa:bb:cc',
    })
  })

  it('lists every failing member', () => {
    const result = XtreamCredentialsSchema.safeParse({ server: 'nohost', username: '', password: '' })
    expect(result.error?.issues.map((i) => i.path[0]).sort()).toEqual(['password', 'server', 'username'])
    const stalker = StalkerCredentialsSchema.safeParse({ server: 'http://p', macAddress: '' })
    expect(stalker.error?.issues.map((i) => i.path[0])).toEqual(['macAddress'])
  })
})

describe('stored shapes', () => {
  it('accepts each source kind and rejects wrong types', () => {
    expect(StreamSourceSchema.safeParse({ kind: 'url', url: 'http://x' }).success).toBe(true)
    expect(StreamSourceSchema.safeParse({ kind: 'stalker', server: 's', macAddress: 'm' }).success).toBe(true)
    expect(StreamSourceSchema.safeParse({ kind: 'xtream', server: 's', username: 1, password: 'p' }).success).toBe(
      false,
    )
    expect(StreamSourceSchema.safeParse({ kind: 'ftp', url: 'x' }).success).toBe(false)
    expect(StreamSourceSchema.safeParse(null).success).toBe(false)
  })

  it('never accepts a saved playlist of kind file', () => {
    const entry = { id: 'i', name: 'n', createdAt: 1, source: { kind: 'file', content: '#EXTM3U' } }
    expect(SavedPlaylistSchema.safeParse(entry).success).toBe(false)
    expect(SavedPlaylistSchema.safeParse({ ...entry, source: { kind: 'url', url: 'http://x' } }).success).toBe(true)
  })
})
