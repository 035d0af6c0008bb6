import { beforeEach, describe, expect, it } from 'vitest'
import { m3u, settle, useFreshController } from '@/app/testing/controller-harness'

const h = useFreshController()

const names = () => h.app.getState().channels.map((channel) => channel.name)

describe('only the load started last applies', () => {
  it('two overlapping loads finishing out of order: the later one wins list, source, guide and texts', async () => {
    const first = h.sources.loadM3uPlaylistFromUrl('http://a/first.m3u')
    const firstRequest = h.lastRequest()
    const second = h.sources.loadM3uPlaylistFromUrl('http://b/second.m3u')
    expect(firstRequest.signal?.aborted).toBe(true)

    h.lastRequest().respond(200, m3u('Beta', 'Alpha'))
    await second
    firstRequest.respond(200, m3u('Stale'))
    await first

    expect(names()).toEqual(['Beta', 'Alpha'])
    expect(h.app.getState().lastLoadedSource).toEqual({ kind: 'url', url: 'http://b/second.m3u' })
    expect(h.app.getState().savedPlaylists.map((entry) => entry.source)).toEqual([
      { kind: 'url', url: 'http://b/second.m3u' },
    ])
    expect(h.app.getState().activeChannelName).toBe('Alpha')
    expect(h.session.getState()).toMatchObject({
      playlistLoadingMessage: null,
      playlistErrorMessage: null,
      epgUrl: 'http://guide/epg.xml',
    })
    expect(h.navigation.getState().desktopScreen).toBe('live-tv')
  })

  it('a load that ends after Clear installs nothing and reports nothing; its fetch was cancelled', async () => {
    const load = h.sources.loadM3uPlaylistFromUrl('http://a/list.m3u')
    const request = h.lastRequest()
    h.sources.handleClear()
    expect(request.signal?.aborted).toBe(true)
    await load
    request.respond(200, m3u('Late'))
    await settle()
    expect(names()).toEqual([])
    expect(h.app.getState().lastLoadedSource).toBeNull()
    expect(h.session.getState()).toMatchObject({ playlistLoadingMessage: null, playlistErrorMessage: null })
  })

  it('an account expiry that answers after a newer load is dropped', async () => {
    const login = h.sources.handleXtreamLogin({ server: 'http://x', username: 'u', password: 'p' })
    h.lastRequest().respond(200, '[{"category_id":"1","category_name":"News"}]')
    await settle()
    h.lastRequest().respond(200, '[{"stream_id":7,"name":"News 1","category_id":"1"}]')
    await login
    const expiry = h.lastRequest()
    void h.sources.loadM3uPlaylistFromUrl('http://a/list.m3u')
    expiry.respond(200, '{"user_info":{"exp_date":"1900000000"}}')
    await settle()
    expect(h.session.getState().xtreamExpiresAt).toBeNull()
  })
})

describe('what a load keeps when it fails', () => {
  async function loadWith(status: number, body: string) {
    const load = h.sources.loadM3uPlaylistFromUrl('http://a/next.m3u')
    h.lastRequest().respond(status, body)
    await load
  }

  beforeEach(async () => {
    await loadWith(200, m3u('Kept'))
  })

  it.each([
    [
      'no valid entries',
      200,
      '#EXTM3U\n#EXTINF:-1,Nothing\nrtmp://x/y',
      'Error processing playlist: No valid channels found in the playlist (no playable entries)',
    ],
    [
      'a page that is no playlist',
      200,
      '<html>Sign in</html>',
      'Error processing playlist: No valid channels found in the playlist (not an M3U playlist)',
    ],
    ['a server error', 500, 'boom', 'Failed to load playlist: HTTP error! status: 500'],
  ])('%s: the text shows, the list and source stay', async (_case, status, body, text) => {
    const before = h.app.getState().lastLoadedSource
    await loadWith(status, body)
    expect(names()).toEqual(['Kept'])
    expect(h.app.getState().lastLoadedSource).toEqual(before)
    expect(h.session.getState()).toMatchObject({ playlistErrorMessage: text, playlistLoadingMessage: null })
  })
})

it('loading an account again with a changed password updates its one saved entry', async () => {
  for (const password of ['old', 'new']) {
    const login = h.sources.handleXtreamLogin({ server: 'http://x', username: 'u', password })
    h.lastRequest().respond(200, '[{"category_id":"1","category_name":"News"}]')
    await settle()
    h.lastRequest().respond(200, '[{"stream_id":7,"name":"News 1","category_id":"1"}]')
    await login
  }
  const saved = h.app.getState().savedPlaylists
  expect(saved).toHaveLength(1)
  expect(saved[0].source).toEqual({ kind: 'xtream', server: 'http://x', username: 'u', password: 'new' })
})

it('a file list clears the source: refresh then says it cannot refresh a file', async () => {
  await h.sources.handleFileUpload(new Blob([m3u('From file')]))
  expect(names()).toEqual(['From file'])
  expect(h.app.getState().lastLoadedSource).toBeNull()
  await h.sources.handleRefresh()
  expect(h.session.getState().playlistErrorMessage).toBe(
    'This playlist was loaded from a local file and can’t be refreshed automatically.',
  )
  h.sources.handleClear()
  await h.sources.handleRefresh()
  expect(h.session.getState().playlistErrorMessage).toBe('No playlist to refresh.')
})

it('a new list never starts a channel behind a closed lock', async () => {
  await h.parental.getState().setPin('1234')
  h.parental.getState().toggleLockedGroup('G')
  const load = h.sources.loadM3uPlaylistFromUrl('http://a/locked.m3u')
  h.lastRequest().respond(200, m3u('Only locked'))
  await load
  expect(names()).toEqual(['Only locked'])
  expect(h.app.getState().activeChannelUrl).toBe('')
  expect(h.navigation.getState().desktopScreen).toBe('live-tv')
})

describe('catalogues', () => {
  async function loginXtream() {
    const login = h.sources.handleXtreamLogin({ server: 'http://x', username: 'u', password: 'p' })
    h.lastRequest().respond(200, '[{"category_id":"1","category_name":"News"}]')
    await settle()
    h.lastRequest().respond(200, '[{"stream_id":7,"name":"News 1","category_id":"1"}]')
    await login
    h.lastRequest().respond(200, '{}')
  }

  it('a failed movie load says why and tries again at the next opening', async () => {
    await loginXtream()
    const load = h.sources.loadVod()
    for (const request of h.requests.slice(-2)) request.respond(500, '')
    await settle()
    await load
    expect(h.session.getState().vodErrorMessage).toBe('Failed to load movies: HTTP error! status: 500')
    expect(h.playback.getState().errorMessage).toBeNull()
    expect(h.session.getState().vodLoading).toBe(false)
    const count = h.requests.length
    void h.sources.loadVod()
    expect(h.requests.length).toBeGreaterThan(count)
    expect(h.session.getState().vodErrorMessage).toBeNull()
  })

  it('a catalogue that arrives after Clear is not installed', async () => {
    await loginXtream()
    const seen = h.requests.length
    const load = h.sources.loadSeries()
    h.sources.handleClear()
    for (const request of h.requests.slice(seen)) request.respond(200, '[{"category_id":"3","category_name":"Drama"}]')
    await settle()
    h.lastRequest().respond(200, '[{"series_id":9,"name":"Show","category_id":"3"}]')
    await load
    expect(h.session.getState()).toMatchObject({ seriesItems: [], seriesCategories: [], seriesLoading: false })
  })
})

it('a load records its source and saves its list only once Live TV has been committed, then after a frame', async () => {
  const { screenCommitted, showScreen } = await import('@/features/navigation')
  showScreen('add-playlist')
  screenCommitted('add-playlist')
  const load = h.sources.loadM3uPlaylistFromUrl('http://a/list.m3u')
  h.lastRequest().respond(200, m3u('Shown'))
  await settle()
  expect(names()).toEqual(['Shown'])
  expect(h.navigation.getState().desktopScreen).toBe('live-tv')
  expect(h.app.getState().lastLoadedSource).toBeNull()
  expect(await h.cache.readCachedChannels()).toBeNull()

  screenCommitted('live-tv')
  await load
  expect(h.app.getState().lastLoadedSource).toEqual({ kind: 'url', url: 'http://a/list.m3u' })
  await settle()
  expect((await h.cache.readCachedChannels())?.map((channel) => channel.name)).toEqual(['Shown'])
})
