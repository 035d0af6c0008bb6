import { credentialsIn } from '@/lib/mask-credentials'
import type { StreamSource } from './channel'

/** What a source holds that must never reach the screen or a log: its account and the secrets in its addresses. */
export function sourceSecrets(source: StreamSource): string[] {
  switch (source.kind) {
    case 'url':
      return credentialsIn(source.url)
    case 'file':
      return []
    case 'xtream':
      return [source.username, source.password, ...credentialsIn(source.server)]
    case 'stalker':
      return [source.macAddress, ...credentialsIn(source.server)]
  }
}
