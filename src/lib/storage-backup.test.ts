import 'fake-indexeddb/auto'
import { IDBFactory } from 'fake-indexeddb'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { PROFILES_KEY, profileScopedKey } from './storage-keys'

const PLAYLISTS = profileScopedKey('default', 'savedPlaylists')
const LAST_SOURCE = profileScopedKey('default', 'lastLoadedSource')
const FAVORITES = profileScopedKey('default', 'favorites')
const saved = [
  { id: 'p1', name: 'Mine', source: { kind: 'xtream', server: 'http://h', username: 'u', password: 'pw' } },
]

/** A start of the page: fresh modules over the same local storage and IndexedDB. */
async function start() {
  vi.resetModules()
  const storage = await import('./storage')
  const backup = await import('./storage-backup')
  return { ...storage, ...backup }
}

/** Lets the backup copy's writes finish. */
const settle = () => new Promise((resolve) => setTimeout(resolve, 20))

beforeEach(() => {
  vi.stubGlobal('indexedDB', new IDBFactory())
  localStorage.clear()
})

describe('the backup copy of local storage', () => {
  it('puts back saved playlists and the last source an unreadable storage lost, over the defaults of the start', async () => {
    const first = await start()
    await first.restoreFromBackup()
    first.writeJson(PROFILES_KEY, [{ id: 'default', name: 'Me' }])
    first.writeJson(PLAYLISTS, saved)
    first.writeJson(LAST_SOURCE, saved[0].source)
    first.writeJson(FAVORITES, ['a'])
    await settle()

    localStorage.clear()
    const second = await start()
    // What a start on an emptied storage writes before it compares: the default profile list.
    second.writeJson(PROFILES_KEY, [{ id: 'default', name: 'Default' }])
    const restore = await second.restoreFromBackup()
    expect(restore).toEqual({ restored: expect.arrayContaining([PROFILES_KEY, PLAYLISTS, LAST_SOURCE]) })
    expect(JSON.parse(localStorage.getItem(PLAYLISTS)!)).toEqual(saved)
    expect(JSON.parse(localStorage.getItem(PROFILES_KEY)!)).toEqual([{ id: 'default', name: 'Me' }])
    // Only what the user cannot make again has a copy.
    expect(localStorage.getItem(FAVORITES)).toBeNull()
  })

  it('forgets what the user removed and copies what an older start left without a copy', async () => {
    localStorage.setItem(PLAYLISTS, JSON.stringify(saved))
    const first = await start()
    expect(await first.restoreFromBackup()).toEqual({ restored: [] })
    first.writeJson(LAST_SOURCE, saved[0].source)
    first.removeKey(LAST_SOURCE)
    await settle()

    localStorage.clear()
    const second = await start()
    expect(await second.restoreFromBackup()).toEqual({ restored: [PLAYLISTS] })
    expect(localStorage.getItem(LAST_SOURCE)).toBeNull()
  })
})

/** A factory whose first open fails as WebKit's does on a damaged database file; then `real`. */
function damagedOnce(real: IDBFactory): IDBFactory {
  let damaged = true
  return {
    open: (name: string, version?: number) => {
      if (!damaged) return real.open(name, version)
      damaged = false
      const request = {} as IDBOpenDBRequest
      setTimeout(() => {
        Object.defineProperty(request, 'error', { value: new DOMException('Unable to open database file on disk') })
        request.onerror?.(new Event('error'))
      })
      return request
    },
    deleteDatabase: (name: string) => real.deleteDatabase(name),
  } as IDBFactory
}

/** A factory whose open never answers. */
const silent = { open: () => ({}) } as unknown as IDBFactory

describe('a backup copy that cannot be used', () => {
  it.each([
    ['an unreadable copy beside an emptied local storage is lost data', 'damaged', false, true],
    ['an unreadable copy beside a readable local storage loses nothing', 'damaged', true, false],
    ['a copy that is slow to answer is not taken for a lost one', 'silent', false, false],
  ])('%s', async (_, copy, savedBefore, lost) => {
    vi.useFakeTimers({ toFake: ['setTimeout'] })
    try {
      if (savedBefore) localStorage.setItem(PLAYLISTS, JSON.stringify(saved))
      vi.stubGlobal('indexedDB', copy === 'damaged' ? damagedOnce(new IDBFactory()) : silent)
      const page = await start()
      // What a start on an emptied storage writes before it compares.
      page.writeJson(PROFILES_KEY, [{ id: 'default', name: 'Default' }])
      const restore = page.restoreFromBackup()
      await vi.advanceTimersByTimeAsync(2_000)
      expect(await restore).toEqual({ failure: expect.any(String), lost })
    } finally {
      vi.useRealTimers()
    }
  })

  it('is replaced by a fresh copy that brings back what is saved after it', async () => {
    const real = new IDBFactory()
    vi.stubGlobal('indexedDB', damagedOnce(real))
    const first = await start()
    expect(await first.restoreFromBackup()).toMatchObject({ lost: true })
    first.writeJson(PLAYLISTS, saved)
    await settle()

    localStorage.clear()
    vi.stubGlobal('indexedDB', real)
    const second = await start()
    expect(await second.restoreFromBackup()).toEqual({ restored: [PLAYLISTS] })
  })
})
