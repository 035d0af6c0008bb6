import { beforeEach, describe, expect, it, vi } from 'vitest'
import type { Download, Recording } from '@/domain/jobs'
import { freshStores, refuseStorageWrites } from '@/testing/fresh-stores'

const NOW = 1_700_000_000_000
const key = (suffix: string, profile = 'default') => `duvetrax:profile:${profile}:${suffix}`

const recording: Recording = {
  id: 'rec_1',
  channelName: 'News',
  filePath: '/r/news.ts',
  startedAt: 1,
  status: 'recording',
}
const download: Download = {
  id: 'dl_1',
  title: 'Film',
  sourceUrl: 'http://a/film.mp4',
  filePath: '/d/film.mp4',
  startedAt: 2,
  bytesWritten: 0,
  totalBytes: null,
  status: 'downloading',
}
const xtream = { kind: 'xtream', server: 'http://x:8080', username: 'u', password: 'p' } as const

beforeEach(() => {
  localStorage.clear()
  vi.useFakeTimers({ now: NOW, toFake: ['Date'] })
  return () => vi.useRealTimers()
})

describe('reading', () => {
  it('starts with the defaults when nothing is stored', async () => {
    const { useAppStore } = await freshStores()
    expect(useAppStore.getState()).toMatchObject({
      channels: [],
      activeChannelUrl: '',
      favorites: [],
      darkMode: true,
      layoutDensity: 'comfortable',
      timeFormat: '12h',
      lastPlayedChannel: null,
      vodProgress: {},
      savedPlaylists: [],
      lastLoadedSource: null,
      hiddenLiveCategories: [],
      recordings: [],
      downloads: [],
    })
  })

  it('reads the plain-text settings by their exact words only', async () => {
    localStorage.setItem(key('darkMode'), 'TRUE')
    localStorage.setItem(key('layoutDensity'), 'Compact')
    localStorage.setItem(key('timeFormat'), '24h')
    const { useAppStore } = await freshStores()
    expect(useAppStore.getState()).toMatchObject({ darkMode: false, layoutDensity: 'comfortable', timeFormat: '24h' })
  })

  const hostileValues = ['null', '42', '"text"', '{"a":1}', '[', 'true', '[null,[1],{"url":5}]']
  const slices = [
    ['favorites', []],
    ['savedPlaylists', []],
    ['hiddenLiveCategories', []],
    ['hiddenMovieCategories', []],
    ['hiddenSeriesCategories', []],
    ['recordings', []],
    ['downloads', []],
    ['vodProgress', {}],
    ['lastPlayedChannel', null],
    ['lastLoadedSource', null],
  ] as const

  it.each(slices)('reads hostile stored %s as its default without failing', async (slice, fallback) => {
    for (const stored of hostileValues) {
      localStorage.setItem(key(slice), stored)
      const { useAppStore } = await freshStores()
      expect(useAppStore.getState()[slice], stored).toEqual(fallback)
    }
  })

  it('drops only the damaged elements of stored lists and maps', async () => {
    const validPlaylist = { id: 's1', name: 'Mine', source: xtream, createdAt: 3 }
    localStorage.setItem(key('favorites'), JSON.stringify(['a', 1, null, 'b']))
    localStorage.setItem(
      key('savedPlaylists'),
      JSON.stringify([validPlaylist, { id: 's2', name: 'x', source: { kind: 'ftp' }, createdAt: 1 }]),
    )
    localStorage.setItem(key('recordings'), JSON.stringify([recording, { ...recording, status: 'exploded' }]))
    localStorage.setItem(key('downloads'), JSON.stringify([{ ...download, bytesWritten: '5' }, download]))
    localStorage.setItem(
      key('vodProgress'),
      '{"m1":{"position":60,"duration":600,"updatedAt":1},"m2":{"position":"x"},"__proto__":{"position":9,"duration":90,"updatedAt":1}}',
    )
    const { useAppStore } = await freshStores()
    const state = useAppStore.getState()
    expect(state.favorites).toEqual(['a', 'b'])
    expect(state.savedPlaylists).toEqual([validPlaylist])
    expect(state.recordings).toEqual([recording])
    expect(state.downloads).toEqual([download])
    expect(Object.keys(state.vodProgress)).toEqual(['m1', '__proto__'])
    expect(Object.getPrototypeOf(state.vodProgress)).toBe(Object.prototype)
  })

  it('loads a huge stored list', async () => {
    const favorites = Array.from({ length: 200_000 }, (_, index) => `http://a/${index}`)
    localStorage.setItem(key('favorites'), JSON.stringify([...favorites, { huge: true }]))
    const { useAppStore } = await freshStores()
    expect(useAppStore.getState().favorites).toHaveLength(200_000)
  })
})

describe('write-through', () => {
  it('keeps every stored slice across a restart', async () => {
    let { useAppStore } = await freshStores()
    const actions = useAppStore.getState()
    actions.setFavorites(['http://a/1', 'series:9'])
    actions.setDarkMode(false)
    actions.setLayoutDensity('compact')
    actions.setTimeFormat('24h')
    actions.setLastPlayedChannel({ url: 'http://a/1', name: 'One' })
    actions.setVodProgress('m1', 60, 600)
    actions.addSavedPlaylist('Mine', xtream)
    actions.setLastLoadedSource(xtream)
    actions.setHiddenLiveCategories(['Adult'])
    actions.setHiddenMovieCategories(['3'])
    actions.setHiddenSeriesCategories(['4'])
    actions.addRecording(recording)
    actions.addDownload(download)
    actions.setChannels([{ name: 'One', url: 'http://a/1' }])
    const before = useAppStore.getState()

    ;({ useAppStore } = await freshStores())
    const data = (state: object) => Object.entries(state).filter(([, value]) => typeof value !== 'function')
    expect(data(useAppStore.getState())).toEqual(data({ ...before, channels: [] }))
    expect(localStorage.getItem(key('darkMode'))).toBe('false')
    expect(localStorage.getItem(key('layoutDensity'))).toBe('compact')
    expect(localStorage.getItem(key('savedPlaylists'))).toBe(JSON.stringify(before.savedPlaylists))
    expect(before.savedPlaylists[0]).toMatchObject({ name: 'Mine', source: xtream, createdAt: NOW })
  })

  it('toggles favourites by removing every occurrence or appending at the end', async () => {
    localStorage.setItem(key('favorites'), '["a","b","a"]')
    const { useAppStore } = await freshStores()
    useAppStore.getState().toggleFavorite('a')
    expect(useAppStore.getState().favorites).toEqual(['b'])
    useAppStore.getState().toggleFavorite('a')
    expect(localStorage.getItem(key('favorites'))).toBe('["b","a"]')
  })

  it('removes the keys of null values and of cleared watch progress', async () => {
    const { useAppStore } = await freshStores()
    const actions = useAppStore.getState()
    actions.setLastPlayedChannel({ url: 'u', name: 'n' })
    actions.setLastLoadedSource(xtream)
    actions.setVodProgress('m1', 60, 600)
    actions.setLastPlayedChannel(null)
    actions.setLastLoadedSource(null)
    actions.clearWatchProgress()
    for (const suffix of ['lastPlayedChannel', 'lastLoadedSource', 'vodProgress']) {
      expect(localStorage.getItem(key(suffix)), suffix).toBeNull()
    }
    const reloaded = (await freshStores()).useAppStore.getState()
    expect(reloaded).toMatchObject({ lastPlayedChannel: null, lastLoadedSource: null, vodProgress: {} })
  })

  it('merges updates into the entry with the id, never changing the id, and rewrites unchanged lists', async () => {
    const { useAppStore } = await freshStores()
    useAppStore.getState().addRecording(recording)
    useAppStore.getState().updateRecording('rec_1', { status: 'stopped', durationSeconds: 12, id: 'x' } as never)
    expect(useAppStore.getState().recordings).toEqual([{ ...recording, status: 'stopped', durationSeconds: 12 }])

    localStorage.removeItem(key('recordings'))
    useAppStore.getState().updateRecording('rec_missing', { status: 'error' })
    expect(JSON.parse(localStorage.getItem(key('recordings')) ?? '')).toEqual(useAppStore.getState().recordings)

    useAppStore.getState().addDownload(download)
    useAppStore.getState().updateDownload('dl_1', { bytesWritten: 10, totalBytes: 100 })
    useAppStore.getState().removeRecording('rec_1')
    expect(useAppStore.getState()).toMatchObject({ recordings: [], downloads: [{ bytesWritten: 10, totalBytes: 100 }] })
  })

  it('updates and removes saved playlists by id, newest first', async () => {
    const { useAppStore } = await freshStores()
    useAppStore.getState().addSavedPlaylist('Old', { kind: 'url', url: 'http://a/old.m3u' })
    useAppStore.getState().addSavedPlaylist('New', xtream)
    const [newest, oldest] = useAppStore.getState().savedPlaylists
    expect(newest.name).toBe('New')
    useAppStore.getState().updateSavedPlaylist(oldest.id, { name: 'Renamed' })
    expect(useAppStore.getState().savedPlaylists[1]).toEqual({ ...oldest, name: 'Renamed' })
    useAppStore.getState().removeSavedPlaylist(newest.id)
    expect(useAppStore.getState().savedPlaylists.map((entry) => entry.name)).toEqual(['Renamed'])
  })

  it('raises a refused write and keeps the old state', async () => {
    const { useAppStore } = await freshStores()
    refuseStorageWrites()
    expect(() => useAppStore.getState().toggleFavorite('a')).toThrow(/quota/)
    expect(() => useAppStore.getState().setDarkMode(false)).toThrow(/quota/)
    expect(useAppStore.getState()).toMatchObject({ favorites: [], darkMode: true })
  })
})

describe('download progress', () => {
  it('is saved at most every 200 ms, while an end is saved at once with the progress so far', async () => {
    vi.useFakeTimers({ now: NOW, toFake: ['Date', 'setTimeout', 'clearTimeout'] })
    const { useAppStore } = await freshStores()
    const stored = () => JSON.parse(localStorage.getItem(key('downloads')) ?? 'null') as Download[]
    useAppStore.getState().addDownload(download)
    for (const bytesWritten of [10, 20, 30])
      useAppStore.getState().updateDownload('dl_1', { bytesWritten, totalBytes: 90 })
    expect(useAppStore.getState().downloads[0]).toMatchObject({ bytesWritten: 30, totalBytes: 90 })
    expect(stored()[0]).toMatchObject({ bytesWritten: 0, totalBytes: null })
    vi.advanceTimersByTime(199)
    expect(stored()[0].bytesWritten).toBe(0)
    vi.advanceTimersByTime(1)
    expect(stored()[0]).toMatchObject({ bytesWritten: 30, totalBytes: 90 })

    useAppStore.getState().updateDownload('dl_1', { bytesWritten: 60 })
    useAppStore.getState().updateDownload('dl_1', { status: 'completed', bytesWritten: 90 })
    expect(stored()[0]).toMatchObject({ bytesWritten: 90, status: 'completed' })
    localStorage.removeItem(key('downloads'))
    vi.runAllTimers()
    expect(localStorage.getItem(key('downloads'))).toBeNull()
  })

  it('not saved yet is saved under its own profile before a switch', async () => {
    vi.useFakeTimers({ now: NOW, toFake: ['Date', 'setTimeout', 'clearTimeout'] })
    const { useProfileStore, useAppStore } = await freshStores()
    useAppStore.getState().addDownload(download)
    useAppStore.getState().updateDownload('dl_1', { bytesWritten: 10 })
    const kid = useProfileStore.getState().createProfile('Kid', true, '#3B82F6')
    useProfileStore.getState().switchProfile(kid.id)
    vi.runAllTimers()
    expect(JSON.parse(localStorage.getItem(key('downloads')) ?? '')).toEqual([{ ...download, bytesWritten: 10 }])
    expect(localStorage.getItem(key('downloads', kid.id))).toBeNull()
    expect(useAppStore.getState().downloads).toEqual([])
  })
})

describe('setVodProgress', () => {
  it.each([
    [
      'stores a position of 3419 of 3600',
      ['m1', 3419, 3600],
      { m1: { position: 3419, duration: 3600, updatedAt: NOW } },
    ],
    ['forgets an item at exactly 95 per cent', ['m1', 3420, 3600], {}],
    ['forgets an item restarted below 5 seconds', ['m1', 4.9, 3600], {}],
    ['ignores a duration of 0', ['m1', 100, 0], { m1: { position: 60, duration: 600, updatedAt: 1 } }],
    ['ignores an empty id', ['', 100, 600], { m1: { position: 60, duration: 600, updatedAt: 1 } }],
    ['ignores a non-finite duration', ['m1', 100, Infinity], { m1: { position: 60, duration: 600, updatedAt: 1 } }],
    ['ignores a non-finite position', ['m1', NaN, 600], { m1: { position: 60, duration: 600, updatedAt: 1 } }],
  ] as const)('%s', async (_case, [id, position, duration], expected) => {
    localStorage.setItem(key('vodProgress'), '{"m1":{"position":60,"duration":600,"updatedAt":1}}')
    const { useAppStore } = await freshStores()
    useAppStore.getState().setVodProgress(id, position, duration)
    expect(useAppStore.getState().vodProgress).toEqual(expected)
    expect(JSON.parse(localStorage.getItem(key('vodProgress')) ?? '')).toEqual(expected)
  })

  it('writes nothing when a short position has nothing to forget', async () => {
    const { useAppStore } = await freshStores()
    useAppStore.getState().setVodProgress('m1', 4.9, 3600)
    expect(localStorage.getItem(key('vodProgress'))).toBeNull()
  })

  it('keeps an id such as "__proto__" an ordinary entry', async () => {
    const { useAppStore } = await freshStores()
    useAppStore.getState().setVodProgress('__proto__', 60, 600)
    const map = useAppStore.getState().vodProgress
    expect(Object.keys(map)).toEqual(['__proto__'])
    expect(Object.getPrototypeOf(map)).toBe(Object.prototype)
  })
})

describe('profiles', () => {
  it('follows a profile switch at once, so no write lands under the other profile', async () => {
    const { useProfileStore, useAppStore } = await freshStores()
    useAppStore.getState().setFavorites(['mine'])
    useAppStore.getState().setChannels([{ name: 'One', url: 'http://a/1' }])
    const kid = useProfileStore.getState().createProfile('Kid', true, '#3B82F6')
    localStorage.setItem(key('darkMode', kid.id), 'false')

    useProfileStore.getState().switchProfile(kid.id)
    expect(useAppStore.getState()).toMatchObject({ favorites: [], darkMode: false, channels: [{ name: 'One' }] })
    useAppStore.getState().toggleFavorite('kids-channel')
    expect(localStorage.getItem(key('favorites', kid.id))).toBe('["kids-channel"]')
    expect(localStorage.getItem(key('favorites'))).toBe('["mine"]')

    useAppStore.getState().reloadForProfile()
    expect(useAppStore.getState().favorites).toEqual(['kids-channel'])
    useProfileStore.getState().deleteProfile(kid.id)
    expect(useAppStore.getState().favorites).toEqual(['mine'])
  })
})

describe('selectChannel', () => {
  it('counts a replay request only when the channel current already is selected again', async () => {
    const { useAppStore } = await freshStores()
    const select = (url: string) => useAppStore.getState().selectChannel(url, url, '')
    const requests = () => useAppStore.getState().replayRequest
    for (const [url, expected] of [
      ['', 0],
      ['', 0],
      ['http://a/1', 0],
      ['http://a/1', 1],
      ['http://a/2', 1],
      ['http://a/2', 2],
      ['http://a/1', 2],
    ] as const) {
      select(url)
      expect([url, requests()]).toEqual([url, expected])
    }
  })
})
