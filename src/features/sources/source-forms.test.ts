import { describe, expect, it } from 'vitest'
import {
  checkPlaylistEdit,
  checkStalkerFields,
  checkXtreamFields,
  hasPlaylistExtension,
  MESSAGES,
  withDefaultScheme,
} from './source-forms'

describe('server addresses', () => {
  it.each([
    ['host:8080', 'http://host:8080'],
    ['  tv.example.com  ', 'http://tv.example.com'],
    ['192.168.1.5:25461/c', 'http://192.168.1.5:25461/c'],
    ['http://tv.example:8080', 'http://tv.example:8080'],
    ['HTTPS://tv.example', 'HTTPS://tv.example'],
    ['   ', ''],
  ])('%j is taken as %j', (typed, taken) => {
    expect(withDefaultScheme(typed)).toBe(taken)
  })
})

it.each([
  ['list.m3u', true],
  ['list.m3u8', true],
  ['LIST.M3U', true],
  ['list.M3u8', true],
  ['list.m3u.txt', false],
  ['list.txt', false],
  ['m3u', false],
])('file name %j has a playlist extension: %s', (name, accepted) => {
  expect(hasPlaylistExtension(name)).toBe(accepted)
})

describe('Xtream Codes fields', () => {
  it('marks exactly the fields at fault', () => {
    const check = checkXtreamFields({ server: '   ', username: 'alice', password: '' })
    expect(check.ok).toBe(false)
    expect(!check.ok && [...check.invalid].sort()).toEqual(['password', 'server'])
  })

  it('trims the server, keeps user name and password as typed, and adds a missing scheme', () => {
    expect(checkXtreamFields({ server: ' tv.example:8080 ', username: 'alice ', password: ' pw' })).toEqual({
      ok: true,
      value: { server: 'http://tv.example:8080', username: 'alice ', password: ' pw' },
    })
  })

  it('refuses a server that is no address even with the scheme added', () => {
    const check = checkXtreamFields({ server: 'not a server', username: 'a', password: 'b' })
    expect(!check.ok && [...check.invalid]).toEqual(['server'])
  })
})

describe('Stalker portal fields', () => {
  it('passes any MAC text and marks only empty fields', () => {
    expect(checkStalkerFields({ server: 'portal.example/c', macAddress: 'anything' })).toEqual({
      ok: true,
      value: { server: 'http://portal.example/c', macAddress: 'anything' },
    })
    const check = checkStalkerFields({ server: 'http://portal.example/c', macAddress: '' })
    expect(!check.ok && [...check.invalid]).toEqual(['macAddress'])
  })
})

describe('saved playlist edits', () => {
  it.each([
    ['url', { name: '  ', url: 'http://x/a.m3u' }, MESSAGES.emptyName],
    ['url', { name: 'News', url: '   ' }, MESSAGES.editEmptyUrl],
    ['xtream', { name: 'Box', server: 'http://tv.example', username: '', password: 'pw' }, MESSAGES.xtream],
    ['stalker', { name: 'Portal', server: '', macAddress: '00:1A' }, MESSAGES.stalker],
  ] as const)('%s %j is refused with its text', (kind, fields, error) => {
    expect(checkPlaylistEdit(kind, fields)).toEqual({ ok: false, error })
  })

  it.each([
    ['url', { name: ' News ', url: ' not a url ' }, { kind: 'url', url: 'not a url' }],
    [
      'xtream',
      { name: 'News', server: ' tv.example:8080', username: 'bob ', password: 'new' },
      { kind: 'xtream', server: 'http://tv.example:8080', username: 'bob ', password: 'new' },
    ],
    [
      'stalker',
      { name: 'News', server: 'http://portal.example/c', macAddress: 'mac' },
      { kind: 'stalker', server: 'http://portal.example/c', macAddress: 'mac' },
    ],
  ] as const)('%s %j is accepted', (kind, fields, source) => {
    expect(checkPlaylistEdit(kind, fields)).toEqual({ ok: true, name: 'News', source })
  })
})
