import { m3uClient } from './m3u/m3u-client'
import type { ProviderClient, ProviderSource } from './provider-client'
import { stalkerClient } from './stalker/stalker-client'
import { xtreamClient } from './xtream/xtream-client'

/** The client that speaks the source's protocol. */
export function clientFor(source: ProviderSource): ProviderClient {
  switch (source.kind) {
    case 'url':
      return m3uClient(source.url)
    case 'xtream':
      return xtreamClient(source)
    case 'stalker':
      return stalkerClient(source)
  }
}
