import { z } from 'zod'
import { maskCredentialsInText } from '@/lib/mask-credentials'
import { decodeWholeBodyStream } from './body-text'
import { BodyReadFailure, type PlaylistBody } from './catalogue/catalogue-messages'
import type { BodyAddress } from '@shell/http'
import { dropBody, httpFetch, httpFetchHead } from './http'
import { ignoreFailure } from '@/lib/ignore-failure'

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
    return bodyText(response)
  })
}

/**
 * The whole body as text, each part decoded while the next one downloads: a web view's
 * arrayBuffer() of a streamed body takes longer than reading it.
 */
function bodyText(response: Response): Promise<string> {
  const contentType = response.headers.get('content-type')
  return response.body ? decodeWholeBodyStream(response.body, contentType) : Promise.resolve('')
}

/**
 * GET a provider list and hand its body to `read` (the catalogue worker). Through the shell the
 * body stays at the address the shell gives for it and the worker reads it there: the page's
 * thread never holds the bytes. A body that breaks off while `read` reads it is a failed direct
 * request (one retry through the hosted proxy, as fetchPlaylistText); anything else `read`
 * rejects with (a list it cannot read) is the caller's, as it comes. `read` says the former by
 * rejecting with BodyReadFailure.
 */
export async function readPlaylist<T>(
  url: string,
  options: FetchPlaylistOptions,
  read: (body: PlaylistBody) => Promise<T>,
): Promise<T> {
  const outcome = await withProxyRetry<{ value: T } | { failure: unknown }>(url, options, async () => {
    const body = await fetchDirectBody(url, options)
    return read(body).then(
      (value) => ({ value }),
      (failure: unknown) => {
        if (failure instanceof BodyReadFailure) throw failure.reason
        return { failure }
      },
    )
  })
  if (typeof outcome === 'string') return read({ text: outcome })
  if ('failure' in outcome) throw outcome.failure
  return outcome.value
}

async function fetchDirectBody(url: string, options: FetchPlaylistOptions): Promise<PlaylistBody> {
  const body = await fetchDirectStream(url, options)
  if ('address' in body) return body
  return { bytes: new Uint8Array(await new Response(body.stream).arrayBuffer()), contentType: body.contentType }
}

/**
 * A provider reply whose body is read as it streams: left at the shell's address (for a worker to
 * read there), or as a stream where a test's fetch stands in for the shell's (null: no body).
 */
export type StreamedBody = { contentType: string | null } & (
  { address: BodyAddress } | { stream: ReadableStream<Uint8Array> | null }
)

async function fetchDirectStream(url: string, options: FetchPlaylistOptions): Promise<StreamedBody> {
  const init = { method: 'GET', headers: withUserAgent(options.headers), signal: options.signal }
  const answer = httpFetchHead(url, init)
  if (answer === undefined) {
    const response = await fetchDirect(url, options)
    return { stream: response.body, contentType: response.headers.get('content-type') }
  }
  const head = await answer
  const contentType = head.headers.get('content-type')
  if (!head.ok) {
    await dropBody(head.body)
    throw httpStatusError(head.status)
  }
  return head.body === null ? { stream: null, contentType } : { address: head.body, contentType }
}

/**
 * GET a provider resource whose body the caller streams (a large guide). Same retry and masking
 * as fetchPlaylistText, but only up to the response head: a failure while the body streams is
 * the caller's. A body from the hosted proxy arrives as text.
 */
export function fetchPlaylistBody(url: string): Promise<StreamedBody | string> {
  return withProxyRetry<StreamedBody>(url, {}, () => fetchDirectStream(url, {}))
}

/** Ends the transfer of a body nobody will read. */
export function dropStreamedBody(body: StreamedBody): void {
  void ignoreFailure('address' in body ? dropBody(body.address) : body.stream?.cancel(), 'cleanup')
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
