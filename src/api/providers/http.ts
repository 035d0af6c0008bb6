/** The fetch the provider clients use: the shell's, or one a test puts in its place. */
export type HttpFetch = (url: string, init: RequestInit) => Promise<Response>

let replacement: HttpFetch | undefined

export function setHttpFetch(fetch: HttpFetch | undefined): void {
  replacement = fetch
}

export async function httpFetch(url: string, init: RequestInit): Promise<Response> {
  if (replacement) return replacement(url, init)
  const shell = await import('@shell/http')
  return shell.fetch(url, init)
}
