import type { StalkerCredentials } from '@/domain/channel'
import type { ProviderClient } from '../provider-client'

export function stalkerClient({ server, macAddress }: StalkerCredentials): ProviderClient {
  return {
    async loadChannels(options = {}) {
      // The portal client is loaded on first use, not with the page.
      const { fetchStalkerChannels } = await import('./stalker-api')
      const channels = await fetchStalkerChannels(server, macAddress, {
        onShortfall: options.onShortfall,
        signal: options.signal,
      })
      // A portal names no guide address.
      return { channels, guideUrl: undefined }
    },
  }
}
