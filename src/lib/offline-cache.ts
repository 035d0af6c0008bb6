// An older copy of the page may have left a service worker and caches in the web view's
// profile, which outlives an update of the program. Remove them without holding up the start.
export function clearOfflineCaches(): void {
  const container = typeof navigator !== 'undefined' ? navigator.serviceWorker : undefined
  if (container) {
    container
      .getRegistrations()
      .then((registrations) => registrations.forEach((registration) => registration.unregister().catch(() => {})))
      .catch(() => {})
  }
  const cacheStorage = typeof caches !== 'undefined' ? caches : undefined
  if (cacheStorage) {
    cacheStorage
      .keys()
      .then((names) => names.forEach((name) => cacheStorage.delete(name).catch(() => {})))
      .catch(() => {})
  }
}
