import type { ProviderClient } from '../provider-client'
import { fetchPlaylistText } from '../playlist'
import { extractTvgUrl, parseM3u } from './m3u-parser'

export function m3uClient(url: string): ProviderClient {
  return {
    async loadChannels() {
      const content = await fetchPlaylistText(url)
      return { channels: parseM3u(content), guideUrl: extractTvgUrl(content) }
    },
  }
}
