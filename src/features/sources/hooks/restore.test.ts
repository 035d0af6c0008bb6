import { describe, expect, it, vi } from 'vitest'
import { act, renderHook } from '@testing-library/react'
import { freshController, m3u, settle, useFreshController } from '@/app/testing/controller-harness'
import { sourceToRestore } from './restore-conditions'

const h = useFreshController()

const urlSource = { kind: 'url', url: 'http://a/list.m3u' } as const

describe('restore conditions', () => {
  const ready = {
    authLoading: false,
    signInConfigured: true,
    signedIn: true,
    lastLoadedSource: urlSource,
    restoreAttempted: false,
  }
  it.each([
    ['all hold', {}, urlSource],
    ['sign-in not known yet', { authLoading: true }, null],
    ['signed out', { signedIn: false }, null],
    ['nobody signed in, in a build without sign-in', { signInConfigured: false, signedIn: false }, urlSource],
    ['a build without sign-in, still starting', { signInConfigured: false, signedIn: false, authLoading: true }, null],
    ['no source', { lastLoadedSource: null }, null],
    ['a file', { lastLoadedSource: { kind: 'file', content: '' } }, null],
    ['already attempted', { restoreAttempted: true }, null],
  ] as const)('%s', (_case, change, expected) => {
    expect(sourceToRestore({ ...ready, ...change })).toEqual(expected)
  })
})

function signIn() {
  h.auth.getState().setUser({ uid: 'u1', email: 'a@b.c' })
}

// Who may have the last source restored: a signed-in user, or anyone in a build without sign-in
// (whose listener reports nobody at once).
const restoringStarts = [
  ['for a signed-in user', signIn],
  ['in a build without sign-in', () => h.auth.getState().setUser(null)],
] as const

it.each(restoringStarts)(
  'restores the cached list at once, then refreshes it from the provider in the background, %s',
  async (_case, authKnown) => {
    await h.cache.saveCachedChannels([{ name: 'Cached', url: 'http://stream/cached' }])
    h.app.getState().setLastLoadedSource(urlSource)
    authKnown()
    const { unmount } = renderHook(() => h.sources.usePlaylistLoading())
    await act(() => settle())
    expect(h.app.getState().channels.map((channel) => channel.name)).toEqual(['Cached'])
    expect(h.app.getState().activeChannelName).toBe('Cached')
    expect(h.navigation.getState().desktopScreen).toBe('live-tv')
    expect(h.lastRequest().url).toBe(urlSource.url)
    await act(async () => {
      h.lastRequest().respond(200, m3u('Fresh'))
      await settle()
    })
    // The background refresh keeps what plays.
    expect(h.app.getState().channels.map((channel) => channel.name)).toEqual(['Fresh'])
    expect(h.app.getState().activeChannelName).toBe('Cached')
    unmount()
  },
)

it('in a build with sign-in, nobody signed in restores nothing', async () => {
  vi.stubEnv('VITE_FIREBASE_API_KEY', 'test-api-key-0000000000000000000000000')
  const page = await freshController()
  page.app.getState().setLastLoadedSource(urlSource)
  page.auth.getState().setUser(null)
  const { unmount } = renderHook(() => page.sources.usePlaylistLoading())
  await act(() => settle())
  expect(page.requests).toHaveLength(0)
  expect(page.session.getState().restoreAttempted).toBe(false)
  unmount()
})

it.each(restoringStarts)('a load the restore would follow is not loaded again by it, %s', async (_case, authKnown) => {
  authKnown()
  const { unmount } = renderHook(() => h.sources.usePlaylistLoading())
  await act(async () => {
    const load = h.sources.loadM3uPlaylistFromUrl(urlSource.url)
    h.lastRequest().respond(200, m3u('Loaded'))
    await load
    await settle()
  })
  expect(h.requests).toHaveLength(1)
  expect(h.session.getState().restoreAttempted).toBe(true)
  unmount()
})

it('the six-hour refresh starts its period again when the source is replaced', async () => {
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] })
  h.app.getState().setLastLoadedSource(urlSource)
  const { unmount } = renderHook(() => h.sources.usePlaylistLoading())
  const hour = 3_600_000
  await act(() => vi.advanceTimersByTimeAsync(3 * hour))
  act(() => h.app.getState().setLastLoadedSource({ ...urlSource }))
  await act(() => vi.advanceTimersByTimeAsync(5 * hour))
  expect(h.requests).toHaveLength(0)
  await act(() => vi.advanceTimersByTimeAsync(1 * hour))
  expect(h.requests.map((request) => request.url)).toEqual([urlSource.url])
  act(() => h.app.getState().setLastLoadedSource(null))
  await act(() => vi.advanceTimersByTimeAsync(12 * hour))
  expect(h.requests).toHaveLength(1)
  unmount()
})
