import type { Channel } from '@/domain/channel'
import type { ProviderClient } from '../provider-client'
import { mapCatalogue } from '../catalogue/catalogue-client'
import { fetchPlaylistBytes } from '../playlist'

export function m3uClient(url: string): ProviderClient {
  return {
    async loadChannels(options = {}) {
      const body = await fetchPlaylistBytes(url, { signal: options.signal })
      const { items, extras } = await mapCatalogue<Channel>({ kind: 'm3u', body }, options.signal)
      return { channels: items, guideUrl: extras.guideUrl, emptyReason: extras.emptyReason }
    },
  }
}
