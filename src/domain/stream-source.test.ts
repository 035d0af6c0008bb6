import { describe, expect, it } from 'vitest'
import type { StreamSource } from './channel'
import { defaultPlaylistName, sourcesEqual } from './stream-source'

const xtream = (password: string, server = 'http://p.tv:8080'): StreamSource => ({
  kind: 'xtream',
  server,
  username: 'u',
  password,
})

describe('sourcesEqual', () => {
  it.each<[StreamSource, StreamSource, boolean]>([
    [xtream('a'), xtream('b'), true],
    [xtream('a'), xtream('a', 'http://P.tv:8080'), false],
    [{ kind: 'url', url: 'http://h/list.m3u' }, { kind: 'url', url: 'http://h/list.m3u' }, true],
    [{ kind: 'url', url: 'http://h/list' }, { kind: 'url', url: 'http://h/list/' }, false],
    [
      { kind: 'stalker', server: 'http://p/c/', macAddress: '00:1A' },
      { kind: 'stalker', server: 'http://p/c/', macAddress: '00:1a' },
      false,
    ],
    [
      { kind: 'stalker', server: 'http://p/c/', macAddress: '00:1A' },
      { kind: 'stalker', server: 'http://p/c/', macAddress: '00:1A' },
      true,
    ],
    [{ kind: 'file', content: 'x' }, { kind: 'file', content: 'x' }, false],
    [{ kind: 'url', url: 'http://p.tv:8080' }, xtream('a'), false],
  ])('%j vs %j -> %s', (a, b, expected) => {
    expect(sourcesEqual(a, b)).toBe(expected)
    expect(sourcesEqual(b, a)).toBe(expected)
  })
})

describe('defaultPlaylistName', () => {
  it.each<[StreamSource, string]>([
    [{ kind: 'url', url: 'http://user:pw@IPTV.Example.COM:8080/get.php?x=1' }, 'iptv.example.com'],
    [{ kind: 'url', url: 'not a url' }, 'M3U Playlist'],
    [{ kind: 'xtream', server: 'http://Line.Host:80', username: 'bob', password: 'p' }, 'bob — line.host'],
    [{ kind: 'xtream', server: 'line.host', username: 'bob', password: 'p' }, 'bob'],
    [
      { kind: 'stalker', server: 'http://portal.tv/c/', macAddress: '00:1A:79:00:00:01' },
      '00:1A:79:00:00:01 — portal.tv',
    ],
    [{ kind: 'stalker', server: '', macAddress: '00:1A:79:00:00:01' }, '00:1A:79:00:00:01'],
    [{ kind: 'file', content: '#EXTM3U' }, 'Playlist'],
  ])('%j -> %j', (source, expected) => {
    expect(defaultPlaylistName(source)).toBe(expected)
  })
})
