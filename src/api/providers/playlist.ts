import { z } from 'zod'
import { maskCredentialsInText } from '@/lib/mask-credentials'
import { decodeBodyText } from './body-text'
import type { PlaylistBody } from './catalogue/catalogue-messages'
import { httpFetch } from './http'

export const PLAYLIST_USER_AGENT = 'IPTVSmartersPro/3.1.5 (Linux; Android 12)'
const PROXY_PATH = '/.netlify/functions/fetchPlaylist'

export interface FetchPlaylistOptions {
  headers?: Record<string, string>
  /** Ends the request in flight (a newer load or Clear took over); no proxy retry then. */
  signal?: AbortSignal
}

/** The hosted proxy endpoint, or undefined when the build names no proxy host. */
function hostedProxyEndpoint(): string | undefined {
  const base = String(import.meta.env.VITE_PLAYLIST_PROXY_URL ?? '').trim()
  if (base === '') return undefined
  return base.replace(/\/$/, '') + PROXY_PATH
}

function httpStatusError(status: number): Error {
  return new Error(`HTTP error! status: ${status}`)
}

function withUserAgent(headers: Record<string, string> = {}): Record<string, string> {
  const callerSetsAgent = Object.keys(headers).some((name) => name.toLowerCase() === 'user-agent')
  return callerSetsAgent ? { ...headers } : { 'User-Agent': PLAYLIST_USER_AGENT, ...headers }
}

/** The failure with the account secrets in its text masked; the original is not kept as a cause. */
function withMaskedText(failure: unknown): unknown {
  if (!(failure instanceof Error)) return typeof failure === 'string' ? maskCredentialsInText(failure) : failure
  const masked = maskCredentialsInText(failure.message)
  if (masked === failure.message) return failure
  const error = new Error(masked)
  error.name = failure.name
  return error
}

/** GET a provider resource as text; one retry through the hosted proxy when one is configured. */
export async function fetchPlaylistText(url: string, options: FetchPlaylistOptions = {}): Promise<string> {
  return withProxyRetry<string>(url, options, async () => {
    const response = await fetchDirect(url, options)
    return decodeBodyText(new Uint8Array(await response.arrayBuffer()), response.headers.get('content-type'))
  })
}

/** GET a provider resource as its bytes, left to be decoded where it is read (the catalogue worker). */
export async function fetchPlaylistBytes(url: string, options: FetchPlaylistOptions = {}): Promise<PlaylistBody> {
  const body = await withProxyRetry<PlaylistBody>(url, options, async () => {
    const response = await fetchDirect(url, options)
    return { bytes: new Uint8Array(await response.arrayBuffer()), contentType: response.headers.get('content-type') }
  })
  return typeof body === 'string' ? { text: body } : body
}

/**
 * GET a provider resource whose body the caller streams (a large guide). Same retry and masking
 * as fetchPlaylistText, but only up to the response head: a failure while the body streams is
 * the caller's. A body from the hosted proxy arrives as text.
 */
export function fetchPlaylistBody(url: string): Promise<Response | string> {
  return withProxyRetry<Response>(url, {}, () => fetchDirect(url, {}))
}

async function fetchDirect(url: string, options: FetchPlaylistOptions): Promise<Response> {
  const response = await httpFetch(url, {
    method: 'GET',
    headers: withUserAgent(options.headers),
    signal: options.signal,
  })
  if (!response.ok) throw httpStatusError(response.status)
  return response
}

async function withProxyRetry<T>(
  url: string,
  options: FetchPlaylistOptions,
  direct: () => Promise<T | string>,
): Promise<T | string> {
  try {
    try {
      return await direct()
    } catch (directFailure) {
      // Without a proxy the direct failure already has the forms the proxy would report.
      if (hostedProxyEndpoint() === undefined || options.signal?.aborted) throw directFailure
    }
    return await fetchPlaylistTextViaHostedProxy(url, options.signal)
  } catch (failure) {
    throw withMaskedText(failure)
  }
}

async function readJsonOrNothing(response: Response): Promise<unknown> {
  try {
    return JSON.parse(await response.text())
  } catch {
    return undefined
  }
}

// A reply that is not JSON, or not a record, reads as one without members.
const ProxyReply = z
  .object({ content: z.string().optional().catch(undefined), error: z.string().optional().catch(undefined) })
  .catch({})

/** The second attempt: the proxy gets the URL alone, without the caller's headers. */
export async function fetchPlaylistTextViaHostedProxy(url: string, signal?: AbortSignal): Promise<string> {
  const endpoint = hostedProxyEndpoint()
  if (endpoint === undefined) throw new Error('No playlist proxy is configured.')
  const response = await httpFetch(endpoint, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ url }),
    signal,
  })
  const { content, error } = ProxyReply.parse(await readJsonOrNothing(response))
  if (!response.ok) throw error ? new Error(error) : httpStatusError(response.status)
  if (content === undefined) throw new Error('Malformed response from playlist proxy.')
  return content
}
