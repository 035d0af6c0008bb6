import 'fake-indexeddb/auto'
import { IDBFactory } from 'fake-indexeddb'
import { afterEach, beforeEach, vi } from 'vitest'

/** A provider answer the test decides when and how to give. */
export interface PendingRequest {
  url: string
  signal: AbortSignal | undefined
  respond: (status: number, body: string) => void
  fail: (error: unknown) => void
}

/**
 * A fresh page: new store and controller modules over the current local storage and an empty
 * indexed database, and provider requests that wait until the test answers them.
 */
export async function freshController() {
  vi.resetModules()
  vi.stubGlobal('indexedDB', new IDBFactory())
  vi.stubEnv('VITE_PLAYLIST_PROXY_URL', '')
  const requests: PendingRequest[] = []
  const { setHttpFetch } = await import('@/api/providers/http')
  setHttpFetch(
    (url, init) =>
      new Promise<Response>((resolve, reject) => {
        const signal = init.signal ?? undefined
        signal?.addEventListener('abort', () => reject(new DOMException('The operation was aborted.', 'AbortError')))
        requests.push({
          url,
          signal,
          respond: (status, body) => resolve(new Response(body, { status })),
          fail: reject,
        })
      }),
  )
  const modules = {
    app: (await import('@/features/app-state')).useAppStore,
    profiles: (await import('@/features/profiles')).useProfileStore,
    parental: (await import('@/features/parental')).useParentalStore,
    auth: (await import('@/features/account')).useAuthStore,
    navigation: (await import('@/features/navigation')).useNavigationStore,
    session: (await import('@/features/sources')).usePlaylistStore,
    playback: (await import('@/features/playback')).usePlaybackStore,
    sources: await import('@/features/sources'),
    actions: await import('@/features/playback'),
    cache: await import('@/features/sources'),
    profileSwitch: await import('@/app/hooks/use-profile-switch-reaction'),
  }
  return { ...modules, requests, lastRequest: () => requests[requests.length - 1] }
}

export type Harness = Awaited<ReturnType<typeof freshController>>

/**
 * A fresh page before each test of the file (module loading is slow on a busy machine); the
 * returned object always stands for the current test's page.
 */
export function useFreshController(): Harness {
  const holder = {} as { current: Harness }
  beforeEach(async () => {
    localStorage.clear()
    holder.current = await freshController()
  }, 60_000)
  afterEach(() => {
    vi.useRealTimers()
    vi.unstubAllGlobals()
    vi.unstubAllEnvs()
  })
  return new Proxy({} as Harness, { get: (_target, key) => holder.current[key as keyof Harness] })
}

/** Lets pending promise steps run (fetch bodies, cache reads). */
export async function settle(rounds = 20): Promise<void> {
  for (let round = 0; round < rounds; round++) await new Promise((resolve) => setTimeout(resolve, 0))
}

export function m3u(...names: string[]): string {
  return [
    '#EXTM3U url-tvg="http://guide/epg.xml"',
    ...names.flatMap((name) => [`#EXTINF:-1 group-title="G",${name}`, `http://stream/${encodeURIComponent(name)}`]),
  ].join('\n')
}
