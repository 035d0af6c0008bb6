import { afterEach, describe, expect, it, vi } from 'vitest'
import { clearOfflineCaches } from './offline-cache'

const flush = () => new Promise((resolve) => setTimeout(resolve, 0))

describe('clearOfflineCaches', () => {
  afterEach(() => {
    vi.unstubAllGlobals()
  })

  it('unregisters every worker and deletes every cache without waiting, ignoring failures', async () => {
    const unregister = vi.fn().mockResolvedValue(true)
    const failingUnregister = vi.fn().mockRejectedValue(new Error('gone'))
    vi.stubGlobal('navigator', {
      serviceWorker: { getRegistrations: () => Promise.resolve([{ unregister }, { unregister: failingUnregister }]) },
    })
    const deleted: string[] = []
    vi.stubGlobal('caches', {
      keys: () => Promise.resolve(['workbox-precache', 'runtime']),
      delete: (name: string) => {
        deleted.push(name)
        return Promise.reject(new Error('locked'))
      },
    })

    expect(clearOfflineCaches()).toBeUndefined()
    expect(unregister).not.toHaveBeenCalled()
    await flush()
    expect(unregister).toHaveBeenCalledOnce()
    expect(failingUnregister).toHaveBeenCalledOnce()
    expect(deleted).toEqual(['workbox-precache', 'runtime'])
  })

  it('does nothing where the web view offers neither interface, and swallows listing failures', async () => {
    vi.stubGlobal('navigator', {})
    vi.stubGlobal('caches', undefined)
    expect(() => clearOfflineCaches()).not.toThrow()

    vi.stubGlobal('navigator', { serviceWorker: { getRegistrations: () => Promise.reject(new Error('denied')) } })
    vi.stubGlobal('caches', { keys: () => Promise.reject(new Error('denied')) })
    clearOfflineCaches()
    await flush()
  })
})
