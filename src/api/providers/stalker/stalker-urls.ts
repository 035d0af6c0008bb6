export const STALKER_URL_PREFIX = 'stalker://play'

export interface StalkerStreamParts {
  server: string
  macAddress: string
  cmd: string
}

export function portalUrl(server: string, query: string): string {
  return `${server.endsWith('/') ? server.slice(0, -1) : server}/portal.php?${query}`
}

export function isStalkerStreamUrl(url: string): boolean {
  return url.startsWith(STALKER_URL_PREFIX)
}

/** A channel's stand-in URL: everything needed to ask the portal for a link at play time. */
export function encodeStalkerStreamUrl(server: string, macAddress: string, cmd: string): string {
  return `${STALKER_URL_PREFIX}?${new URLSearchParams({ server, mac: macAddress, cmd })}`
}

export function decodeStalkerStreamUrl(url: string): StalkerStreamParts | undefined {
  if (!isStalkerStreamUrl(url)) return undefined
  const queryStart = url.indexOf('?')
  const query = new URLSearchParams(queryStart === -1 ? '' : url.slice(queryStart + 1))
  const server = query.get('server')
  const macAddress = query.get('mac')
  const cmd = query.get('cmd')
  if (!server || !macAddress || !cmd) return undefined
  return { server, macAddress, cmd }
}
