import type { Channel } from '@/domain/channel'
import type { ProviderClient } from '../provider-client'
import { mapCatalogue, startCatalogueWorker } from '../catalogue/catalogue-client'
import { readPlaylist } from '../playlist'

export function m3uClient(url: string): ProviderClient {
  return {
    async loadChannels(options = {}) {
      const { signal } = options
      startCatalogueWorker()
      const { items, extras } = await readPlaylist(url, { signal }, (body) =>
        mapCatalogue<Channel>({ kind: 'm3u', body }, signal),
      )
      return { channels: items, guideUrl: extras.guideUrl, emptyReason: extras.emptyReason }
    },
  }
}
