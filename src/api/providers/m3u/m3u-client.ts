import type { ProviderClient } from '../provider-client'
import { fetchPlaylistText } from '../playlist'
import { emptyPlaylistReason, extractTvgUrl, parseM3u } from './m3u-parser'

export function m3uClient(url: string): ProviderClient {
  return {
    async loadChannels(options = {}) {
      const content = await fetchPlaylistText(url, { signal: options.signal })
      const channels = parseM3u(content)
      const loaded = { channels, guideUrl: extractTvgUrl(content) }
      return channels.length > 0 ? loaded : { ...loaded, emptyReason: emptyPlaylistReason(content) }
    },
  }
}
