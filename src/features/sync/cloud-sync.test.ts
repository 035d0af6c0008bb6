import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { freshStores } from '@/testing/fresh-stores'
import { createMemoryFirestore } from './testing/memory-firestore'

const cloud = vi.hoisted(() => ({ store: null as unknown as ReturnType<typeof createMemoryFirestore>, signOuts: 0 }))

vi.mock('@/lib/firebase', () => ({
  isFirebaseConfigured: true,
  getFirebaseDb: async () => ({}),
  getFirestoreFns: async () => cloud.store.fns,
  getFirebaseAuth: async () => ({}),
  getAuthFns: async () => ({ signOut: async () => void (cloud.signOuts += 1) }),
}))

const DOC = 'users/u1/profiles/default'
const KIDS_DOC = 'users/u1/profiles/kids'
const playlist = { id: 'p1', name: 'Home', source: { kind: 'url', url: 'http://a/list.m3u' }, createdAt: 1 }
const local = (suffix: string, value: unknown, profile = 'default') =>
  localStorage.setItem(`duvetrax:profile:${profile}:${suffix}`, JSON.stringify(value))

// Every step of the page's promise chains, without moving the clock.
const settle = async () => {
  for (let i = 0; i < 5; i += 1) await new Promise((resolve) => setImmediate(resolve))
}

let stop: (() => void) | undefined

beforeEach(() => {
  localStorage.clear()
  localStorage.setItem(
    'duvetrax:profiles',
    JSON.stringify([
      { id: 'default', name: 'Default', isKids: false, avatarColor: '#E0208B', createdAt: 1 },
      { id: 'kids', name: 'Kids', isKids: false, avatarColor: '#E0208B', createdAt: 2 },
    ]),
  )
  cloud.store = createMemoryFirestore()
  cloud.signOuts = 0
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] })
  vi.spyOn(console, 'warn').mockImplementation(() => {})
})
afterEach(() => {
  stop?.()
  vi.useRealTimers()
})

async function start(uid: string | null = 'u1') {
  const stores = await freshStores()
  const { useAuthStore } = await import('@/features/account/store')
  const { startCloudSync } = await import('./cloud-sync')
  useAuthStore.getState().setUser(uid === null ? null : { uid, email: 'kim@example.com' })
  stop = startCloudSync()
  await settle()
  const favorites = () => stores.useAppStore.getState().favorites
  const toggle = (key: string) => stores.useAppStore.getState().toggleFavorite(key)
  return { ...stores, useAuthStore, favorites, toggle }
}

describe('reconciliation', () => {
  it('applies an existing document over the local values and writes nothing', async () => {
    local('favorites', ['mine'])
    local('lastPlayedChannel', { url: 'http://a/1', name: 'One' })
    cloud.store.documents.set(DOC, {
      favorites: ['theirs'],
      darkMode: false,
      lastPlayedChannel: { url: 'http://a/2', name: 'Two' },
      savedPlaylists: [playlist],
    })
    const { useAppStore } = await start()
    expect(useAppStore.getState()).toMatchObject({
      favorites: ['theirs'],
      darkMode: false,
      lastPlayedChannel: { url: 'http://a/2', name: 'Two' },
      savedPlaylists: [playlist],
    })
    expect(localStorage.getItem('duvetrax:profile:default:favorites')).toBe('["theirs"]')
    expect(cloud.store.writes).toEqual([])
  })

  it('copies the legacy document into "default" and applies it; another profile is seeded', async () => {
    cloud.store.documents.set('users/u1', { favorites: ['legacy'], darkMode: false })
    local('favorites', ['kid'], 'kids')
    localStorage.setItem('duvetrax:activeProfileId', 'default')
    const { favorites, useProfileStore } = await start()
    expect(favorites()).toEqual(['legacy'])
    expect(cloud.store.writes).toEqual([{ path: DOC, data: { favorites: ['legacy'], darkMode: false }, merge: false }])

    useProfileStore.getState().switchProfile('kids')
    await settle()
    expect(favorites()).toEqual(['kid'])
    expect(cloud.store.writes[1]).toEqual({
      path: KIDS_DOC,
      data: { favorites: ['kid'], darkMode: true, lastPlayedChannel: null, savedPlaylists: [] },
      merge: false,
    })
  })

  it('seeds a missing document from the device and keeps the local values', async () => {
    local('favorites', ['mine'])
    const { favorites } = await start()
    expect(favorites()).toEqual(['mine'])
    expect(cloud.store.documents.get(DOC)).toMatchObject({ favorites: ['mine'] })
  })

  it('a switch while the document is still being read leaves the new profile untouched', async () => {
    cloud.store.documents.set(DOC, { favorites: ['theirs'] })
    cloud.store.documents.set(KIDS_DOC, { favorites: ['kid-cloud'] })
    local('favorites', ['kid'], 'kids')
    cloud.store.state.holdReads = true
    const { favorites, useProfileStore } = await start()
    useProfileStore.getState().switchProfile('kids')
    cloud.store.state.holdReads = false
    cloud.store.releaseReads()
    await settle()
    expect(favorites()).toEqual(['kid-cloud'])
    expect(localStorage.getItem('duvetrax:profile:default:favorites')).toBeNull()
  })
})

describe('applying a document', () => {
  const before = { favorites: ['mine'], darkMode: false, last: { url: 'http://a/1', name: 'One' } }

  it.each([
    ['drops favourites that are not text', { favorites: ['a', 5, null, 'b'] }, { favorites: ['a', 'b'] }],
    ['leaves a dark mode that is not a boolean', { darkMode: 'yes' }, { darkMode: false }],
    ['clears the last played item when the field is missing', {}, { lastPlayedChannel: null }],
    ['leaves a malformed last played item', { lastPlayedChannel: { url: 5 } }, { lastPlayedChannel: before.last }],
    ['drops invalid saved playlists', { savedPlaylists: [playlist, { id: 1 }, 'x'] }, { savedPlaylists: [playlist] }],
    [
      'ignores lists that are not lists',
      { favorites: 'a,b', savedPlaylists: { 0: playlist } },
      { favorites: ['mine'], savedPlaylists: [] },
    ],
  ])('%s', async (_name, document, expected) => {
    local('favorites', before.favorites)
    local('darkMode', before.darkMode)
    local('lastPlayedChannel', before.last)
    cloud.store.documents.set(DOC, document)
    const { useAppStore } = await start()
    expect(useAppStore.getState()).toMatchObject(expected)
  })

  it("applies another device's change and never applies this device's own writes back", async () => {
    cloud.store.documents.set(DOC, { favorites: [] })
    const { favorites, toggle } = await start()
    cloud.store.remoteWrite(DOC, { favorites: ['remote'] })
    expect(favorites()).toEqual(['remote'])

    // The confirmation of A arrives after the local change B: B must stay.
    cloud.store.state.holdAcks = true
    toggle('a')
    await vi.advanceTimersByTimeAsync(800)
    toggle('b')
    cloud.store.releaseAcks()
    await settle()
    expect(favorites()).toEqual(['remote', 'a', 'b'])
    await vi.advanceTimersByTimeAsync(800)
    cloud.store.releaseAcks()
    await settle()
    expect(cloud.store.documents.get(DOC)?.favorites).toEqual(['remote', 'a', 'b'])
    expect(localStorage.getItem('duvetrax:profile:default:cloudSyncPending')).toBeNull()
  })
})

describe('pushing local changes', () => {
  it('turns five toggles within 800 ms into one merge write of the four fields', async () => {
    cloud.store.documents.set(DOC, { favorites: [], extra: 'kept' })
    const { toggle } = await start()
    for (const key of ['a', 'b', 'c', 'd', 'e']) {
      toggle(key)
      await vi.advanceTimersByTimeAsync(150)
    }
    expect(cloud.store.writes).toEqual([])
    await vi.advanceTimersByTimeAsync(800)
    expect(cloud.store.writes).toEqual([
      {
        path: DOC,
        data: { favorites: ['a', 'b', 'c', 'd', 'e'], darkMode: true, lastPlayedChannel: null, savedPlaylists: [] },
        merge: true,
      },
    ])
    expect(cloud.store.documents.get(DOC)?.extra).toBe('kept')
  })

  it('while signed out nothing is written, and after signing in the document wins', async () => {
    cloud.store.documents.set(DOC, { favorites: ['cloud'] })
    const { toggle, favorites, useAuthStore } = await start(null)
    toggle('offline-change')
    await vi.advanceTimersByTimeAsync(1000)
    expect(cloud.store.writes).toEqual([])
    useAuthStore.getState().setUser({ uid: 'u1', email: 'kim@example.com' })
    await settle()
    expect(favorites()).toEqual(['cloud'])
  })

  it('flushes a pending change before signing out', async () => {
    cloud.store.documents.set(DOC, { favorites: [] })
    const { toggle, useAuthStore } = await start()
    toggle('a')
    await useAuthStore.getState().signOutUser()
    expect(cloud.store.documents.get(DOC)?.favorites).toEqual(['a'])
    expect(cloud.signOuts).toBe(1)
  })

  it('flushes a pending change when the page is hidden', async () => {
    cloud.store.documents.set(DOC, { favorites: [] })
    const { toggle } = await start()
    toggle('a')
    window.dispatchEvent(new Event('pagehide'))
    await settle()
    expect(cloud.store.documents.get(DOC)?.favorites).toEqual(['a'])
  })
})

describe('local changes are never lost to an older document', () => {
  it('a toggle, then a switch within 800 ms whose write fails, then back: the toggle survives', async () => {
    cloud.store.documents.set(DOC, { favorites: ['old'] })
    const { toggle, favorites, useProfileStore } = await start()
    cloud.store.state.offline = true
    toggle('new')
    useProfileStore.getState().switchProfile('kids')
    await settle()
    cloud.store.state.offline = false
    useProfileStore.getState().switchProfile('default')
    await settle()
    expect(favorites()).toEqual(['old', 'new'])
    expect(cloud.store.documents.get(DOC)?.favorites).toEqual(['old', 'new'])
    expect(localStorage.getItem('duvetrax:profile:default:cloudSyncPending')).toBeNull()
  })

  it('an unconfirmed change of the last run is pushed after an offline start once the service answers', async () => {
    cloud.store.documents.set(DOC, { favorites: ['old'] })
    local('favorites', ['old', 'new'])
    localStorage.setItem(
      'duvetrax:profile:default:cloudSyncPending',
      JSON.stringify({ uid: 'u1', fields: ['favorites'] }),
    )
    cloud.store.state.offline = true
    const { favorites } = await start()
    cloud.store.state.offline = false
    await vi.advanceTimersByTimeAsync(5000)
    expect(favorites()).toEqual(['old', 'new'])
    expect(cloud.store.documents.get(DOC)?.favorites).toEqual(['old', 'new'])
    // A change the document has not seen also keeps a snapshot of the old state from applying.
    expect(localStorage.getItem('duvetrax:profile:default:cloudSyncPending')).toBeNull()
  })

  it('a value changed while the document is read goes up; the document keeps its others', async () => {
    const last = { url: 'http://a/1', name: 'One' }
    cloud.store.documents.set(DOC, { favorites: ['theirs'], darkMode: true, lastPlayedChannel: last })
    local('lastPlayedChannel', last)
    cloud.store.state.holdReads = true
    const { useAppStore, favorites } = await start()
    // A restore naming the same last channel again is no change; turning dark mode off is one.
    useAppStore.getState().setLastPlayedChannel({ ...last })
    useAppStore.getState().setDarkMode(false)
    cloud.store.state.holdReads = false
    cloud.store.releaseReads()
    await settle()
    expect(favorites()).toEqual(['theirs'])
    expect(cloud.store.writes).toEqual([{ path: DOC, data: { darkMode: false }, merge: true }])
    expect(cloud.store.documents.get(DOC)).toEqual({ favorites: ['theirs'], darkMode: false, lastPlayedChannel: last })
    expect(localStorage.getItem('duvetrax:profile:default:cloudSyncPending')).toBeNull()
  })

  it('retries a failed push', async () => {
    cloud.store.documents.set(DOC, { favorites: [] })
    const { toggle } = await start()
    cloud.store.state.offline = true
    toggle('a')
    await vi.advanceTimersByTimeAsync(800)
    expect(cloud.store.documents.get(DOC)?.favorites).toEqual([])
    cloud.store.state.offline = false
    await vi.advanceTimersByTimeAsync(5000)
    expect(cloud.store.documents.get(DOC)?.favorites).toEqual(['a'])
  })
})
