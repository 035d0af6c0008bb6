import type { XtreamCredentials } from '@/domain/channel'
import type { ProviderClient } from '../provider-client'
import { buildXtreamEpgUrl, fetchXtreamChannels } from './xtream-api'

export function xtreamClient({ server, username, password }: XtreamCredentials): ProviderClient {
  return {
    async loadChannels(options = {}) {
      const channels = await fetchXtreamChannels(server, username, password, {
        onProgress: options.onProgress,
        signal: options.signal,
      })
      return { channels, guideUrl: buildXtreamEpgUrl(server, username, password) }
    },
  }
}
