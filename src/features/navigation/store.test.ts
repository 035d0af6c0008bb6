import { beforeEach, describe, expect, it, vi } from 'vitest'

// The store as a page loaded anew finds it: a fresh module over the session's storage.
async function loadedAnew() {
  vi.resetModules()
  return import('./store')
}

describe('the screen across a reload of the page', () => {
  beforeEach(() => sessionStorage.clear())

  it('comes back on the last screen that stands on its own', async () => {
    const first = await loadedAnew()
    expect(first.useNavigationStore.getState().desktopScreen).toBe('home')
    first.showScreen('settings')
    expect((await loadedAnew()).useNavigationStore.getState().desktopScreen).toBe('settings')

    // The player and a title's details need what was picked: the screen before them comes back.
    const second = await loadedAnew()
    second.showScreen('live-tv')
    second.showScreen('player')
    second.showScreen('movie-detail')
    expect((await loadedAnew()).useNavigationStore.getState().desktopScreen).toBe('live-tv')
  })

  it('opens on Home when the stored screen is not one', async () => {
    sessionStorage.setItem('kelvo:screen', 'nowhere')
    expect((await loadedAnew()).useNavigationStore.getState().desktopScreen).toBe('home')
  })
})
