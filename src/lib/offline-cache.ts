import { ignoreFailure } from './ignore-failure'

// An older copy of the page may have left a service worker and caches in the web view's
// profile, which outlives an update of the program. Remove them without holding up the start.
export function clearOfflineCaches(): void {
  const container = typeof navigator !== 'undefined' ? navigator.serviceWorker : undefined
  if (container) {
    void ignoreFailure(container.getRegistrations(), 'cleanup').then((registrations = []) => {
      for (const registration of registrations) void ignoreFailure(registration.unregister(), 'cleanup')
    })
  }
  const cacheStorage = typeof caches !== 'undefined' ? caches : undefined
  if (cacheStorage) {
    void ignoreFailure(cacheStorage.keys(), 'cleanup').then((names = []) => {
      for (const name of names) void ignoreFailure(cacheStorage.delete(name), 'cleanup')
    })
  }
}
