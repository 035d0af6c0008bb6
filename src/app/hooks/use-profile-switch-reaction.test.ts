import { expect, it } from 'vitest'
import { act, renderHook } from '@testing-library/react'
import { m3u, settle, useFreshController } from '@/app/testing/controller-harness'

const h = useFreshController()

it("a switch puts the playlist away (keeping its cache), stops playback, goes home and restores the new profile's own source", async () => {
  renderHook(() => {
    h.profileSwitch.useProfileSwitchReaction()
    h.sources.usePlaylistLoading()
  })
  h.auth.getState().setUser({ uid: 'u1', email: 'a@b.c' })
  await act(async () => {
    const load = h.sources.handleXtreamLogin({ server: 'http://x', username: 'u', password: 'p' })
    h.lastRequest().respond(200, '[{"category_id":"1","category_name":"News"}]')
    await settle()
    h.lastRequest().respond(200, '[{"stream_id":7,"name":"News 1","category_id":"1"}]')
    await load
    h.lastRequest().respond(200, '{"user_info":{"exp_date":"1900000000"}}')
    await settle()
  })
  h.playback.setState({ selectedSeriesItem: { id: 's', name: 'S', categoryId: 'c' } })
  h.session.setState({ vodItems: [{ id: 'm', name: 'M', categoryId: 'c', url: 'http://m' }] })
  const adultProfile = h.profiles.getState().activeProfileId

  const kids = h.profiles.getState().createProfile('Kids', true, '#000000')
  localStorage.setItem(
    `duvetrax:profile:${kids.id}:lastLoadedSource`,
    JSON.stringify({ kind: 'url', url: 'http://kids/list.m3u' }),
  )
  const requestsBefore = h.requests.length
  await act(async () => {
    h.profiles.getState().switchProfile(kids.id)
    await settle()
  })

  expect(h.app.getState()).toMatchObject({ channels: [], activeChannelUrl: '', activeChannelName: '' })
  expect(h.session.getState()).toMatchObject({ epgUrl: undefined, xtreamExpiresAt: null, vodItems: [] })
  expect(h.playback.getState().selectedSeriesItem).toBeNull()
  expect(h.navigation.getState().desktopScreen).toBe('home')
  // The new profile's source is restored (no cache of its own: a full load)…
  expect(h.requests.slice(requestsBefore).map((request) => request.url)).toEqual(['http://kids/list.m3u'])
  // …and the adult profile's cached list is still there for its return.
  await act(async () => {
    h.profiles.getState().switchProfile(adultProfile)
    await settle()
  })
  expect(h.app.getState().channels.map((channel) => channel.name)).toEqual(['News 1'])
})

it('signing out clears the playlist and re-arms the restore; the screen stays', async () => {
  renderHook(() => h.sources.usePlaylistLoading())
  h.auth.getState().setUser({ uid: 'u1', email: 'a@b.c' })
  await act(async () => {
    const load = h.sources.loadM3uPlaylistFromUrl('http://a/list.m3u')
    h.lastRequest().respond(200, m3u('One'))
    await load
  })
  await act(async () => {
    h.auth.getState().setUser(null)
    await settle()
  })
  expect(h.app.getState()).toMatchObject({ channels: [], activeChannelUrl: '', lastLoadedSource: null })
  expect(h.session.getState().restoreAttempted).toBe(false)
  expect(h.navigation.getState().desktopScreen).toBe('live-tv')
})
