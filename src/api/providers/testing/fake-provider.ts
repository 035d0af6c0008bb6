import { afterAll, afterEach, beforeAll, beforeEach, vi } from 'vitest'
import {
  startFakeProvider,
  type FakeProvider,
  type FakeProviderOptions,
} from '../../../../tests/fake-provider/server.mjs'
import { setHttpFetch } from '@/api/providers/http'

/**
 * Starts one fake provider for the calling test file and routes the provider clients'
 * requests to it through Node's own fetch. No hosted proxy unless a test names one, and
 * failure rules are cleared after every test.
 */
export function useFakeProvider(options: FakeProviderOptions = {}): { readonly current: FakeProvider } {
  const holder = {} as { current: FakeProvider }
  beforeAll(async () => {
    holder.current = await startFakeProvider(options)
    setHttpFetch((url, init) => fetch(url, init))
  })
  beforeEach(() => {
    vi.stubEnv('VITE_PLAYLIST_PROXY_URL', '')
  })
  afterEach(() => {
    vi.unstubAllEnvs()
    holder.current.failures.clear()
    holder.current.requests.length = 0
  })
  afterAll(async () => {
    setHttpFetch(undefined)
    await holder.current.close()
  })
  return holder
}
