import { expect, it } from 'vitest'
import { act, renderHook } from '@testing-library/react'
import { m3u, settle, useFreshController } from '@/app/testing/controller-harness'

const h = useFreshController()

it("a switch stops playback and goes home, keeping the loaded list under the new profile's lock", async () => {
  renderHook(() => {
    h.profileSwitch.useProfileSwitchReaction()
    h.sources.usePlaylistLoading()
  })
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
  const before = h.session.getState()
  expect(h.app.getState().activeChannelName).toBe('News 1')

  // A Kids profile with its own source and a lock on the loaded list's group.
  const kids = h.profiles.getState().createProfile('Kids', true, '#000000')
  const key = (suffix: string) => `duvetrax:profile:${kids.id}:${suffix}`
  localStorage.setItem(key('lastLoadedSource'), JSON.stringify({ kind: 'url', url: 'http://kids/list.m3u' }))
  localStorage.setItem(key('parentalLock'), JSON.stringify({ pinHash: 'h', lockedGroups: ['News'] }))
  const requestsBefore = h.requests.length
  await act(async () => {
    h.profiles.getState().switchProfile(kids.id)
    await settle()
  })

  expect(h.app.getState()).toMatchObject({ activeChannelUrl: '', activeChannelName: '', activeChannelId: '' })
  expect(h.app.getState().channels.map((channel) => channel.name)).toEqual(['News 1'])
  expect(h.session.getState()).toMatchObject({
    epgUrl: before.epgUrl,
    xtreamExpiresAt: before.xtreamExpiresAt,
    vodItems: before.vodItems,
  })
  expect(before.epgUrl).toBeDefined()
  expect(h.playback.getState().selectedSeriesItem).toMatchObject({ id: 's' })
  expect(h.navigation.getState().desktopScreen).toBe('home')
  // The restore already ran this session: the new profile's source is not loaded over the list.
  expect(h.requests.length).toBe(requestsBefore)
  expect(h.actions.isChannelLockedNow(h.app.getState().channels[0])).toBe(true)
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
