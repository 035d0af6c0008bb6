import type { StreamSource } from './channel'

/** Same provider account or playlist; an Xtream password change keeps the source the same. */
export function sourcesEqual(a: StreamSource, b: StreamSource): boolean {
  switch (a.kind) {
    case 'url':
      return b.kind === 'url' && a.url === b.url
    case 'xtream':
      return b.kind === 'xtream' && a.server === b.server && a.username === b.username
    case 'stalker':
      return b.kind === 'stalker' && a.server === b.server && a.macAddress === b.macAddress
    default:
      return false
  }
}

function hostnameOf(url: string): string | undefined {
  try {
    return new URL(url).hostname
  } catch {
    return undefined
  }
}

function withHost(label: string, server: string): string {
  const host = hostnameOf(server)
  return host === undefined ? label : `${label} — ${host}`
}

export function defaultPlaylistName(source: StreamSource): string {
  switch (source.kind) {
    case 'url':
      return hostnameOf(source.url) ?? 'M3U Playlist'
    case 'xtream':
      return withHost(source.username, source.server)
    case 'stalker':
      return withHost(source.macAddress, source.server)
    default:
      return 'Playlist'
  }
}
