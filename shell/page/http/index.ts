/**
 * HTTP requests made by the host: free of the web view's origin rules, with the caller's
 * headers (User-Agent, Cookie and Authorization included) sent as given. The answer is a
 * standard Response whose body the page reads with its own fetch() from the loopback address
 * the host gives for it (whole, or in parts of a few megabytes for a web view that reads those
 * faster), at the web view's own network speed. fetchHead() leaves the body at its address for
 * a worker of the page to read with readBody(): a body of a hundred megabytes then never passes
 * through the page's thread.
 */
import { invoke } from '@shell/core'

interface ResponseHead {
  status: number
  statusText: string
  url: string
  headers: [string, string][]
  rid: number
  body: string // where the body is read, once
}

// What a body that breaks off says, as the host says it of its own reads, where the host does
// not tell why.
const BODY_FAILURE = 'error decoding response body'

// Statuses whose responses carry no body (the Response constructor refuses one).
const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304])

function abortReason(signal: AbortSignal): unknown {
  return signal.reason ?? new DOMException('The operation was aborted.', 'AbortError')
}

async function requestBody(request: Request): Promise<number[] | null> {
  const bytes = new Uint8Array(await request.arrayBuffer())
  return bytes.byteLength === 0 ? null : Array.from(bytes)
}

// The caller's own headers exactly as given; then what the browser derives from the body
// (a content type for text or form data) where the caller named none.
function requestHeaders(init: RequestInit | undefined, request: Request): [string, string][] {
  const headers = new Headers(init?.headers)
  for (const [name, value] of request.headers) if (!headers.has(name)) headers.set(name, value)
  return [...headers]
}

// A body the page drops unread (a failed status, say) would keep its transfer open on the
// host: once its stream is gone, the transfer is ended.
const droppedBodies = new FinalizationRegistry<number>((rid) => {
  invoke('plugin:http|fetch_cancel_body', { rid }).catch(() => {})
})

// The header of a body's part saying another part follows, at "<address>/<n>".
const MORE_PARTS = 'X-Body-More'

/** Where a response's body waits to be read, once: the page's own fetch() reaches it, a worker's too. */
export interface BodyAddress {
  body: string
  rid: number
}

function endTransfer(rid: number): void {
  invoke('plugin:http|fetch_cancel_body', { rid }).catch(() => {})
}

/** Why the body at `address` broke off, as the host tells it once (its connection only broke). */
async function failureOf(address: string): Promise<string> {
  try {
    const answer = await globalThis.fetch(`${address}/failure`, { cache: 'no-store' })
    if (answer.ok) return await answer.text()
  } catch {
    // The host is gone, or tells nothing: the plain text says enough.
  }
  return BODY_FAILURE
}

/**
 * The body from its address, read with the fetch() of whoever calls (the page or a worker of
 * it): whole, or part after part while a part says another follows (the host sends parts to a
 * web view that reads a body of known length several times faster than one without, and that
 * would let one long answer run far ahead of its reader). The next part is asked for once the
 * head of the current one is in, so the host reads on while the page reads: the web view holds
 * at most the current part and the next. A read that fails rejects with the host's text for a
 * broken body, or with the abort reason; a cancel (or abort) closes the connections and ends the
 * host's transfer.
 */
export async function readBody(head: BodyAddress, signal?: AbortSignal | null): Promise<ReadableStream<Uint8Array>> {
  const failure = async () => (signal?.aborted ? abortReason(signal) : await failureOf(head.body))
  const ask = (part: number) => {
    const asked = globalThis.fetch(part === 0 ? head.body : `${head.body}/${part}`, { signal, cache: 'no-store' })
    asked.catch(() => {}) // a failure counts once the part is read, or not at all when it never is
    return asked
  }
  let part = 0
  let next: Promise<Response> | undefined = ask(0)
  let reader: ReadableStreamDefaultReader<Uint8Array> | undefined
  const openPart = async () => {
    try {
      const response = await next!
      if (!response.ok || !response.body) throw new Error(`status ${response.status}`)
      part += 1
      next = response.headers.get(MORE_PARTS) === '1' ? ask(part) : undefined
      reader = response.body.getReader()
    } catch {
      endTransfer(head.rid)
      throw await failure()
    }
  }
  await openPart()
  const source: UnderlyingDefaultSource<Uint8Array> = {
    async pull(controller) {
      try {
        for (;;) {
          const { done, value } = await reader!.read().catch(async () => {
            endTransfer(head.rid)
            throw await failure()
          })
          if (!done) return controller.enqueue(value)
          if (!next) return controller.close()
          await openPart()
        }
      } catch (reason) {
        controller.error(reason)
      }
    },
    cancel: (reason) => {
      endTransfer(head.rid)
      next?.then((response) => response.body?.cancel(reason)).catch(() => {})
      return reader!.cancel(reason)
    },
  }
  // A body the page drops unread would hold its transfer until the connection is collected.
  droppedBodies.register(source, head.rid)
  return new ReadableStream<Uint8Array>(source, { highWaterMark: 0 })
}

interface SentRequest {
  head: ResponseHead
  hasBody: boolean
  signal: AbortSignal | null | undefined
}

// The request sent and its head answered; a response without a body has the host's side freed.
async function send(input: string | URL | Request, init: RequestInit | undefined): Promise<SentRequest> {
  const signal = init?.signal ?? (input instanceof Request ? input.signal : undefined)
  if (signal?.aborted) throw abortReason(signal)

  const request = new Request(input, init)
  const rid = await invoke<number>('plugin:http|fetch', {
    clientConfig: {
      method: request.method,
      url: request.url,
      headers: requestHeaders(init, request),
      data: await requestBody(request),
    },
  })

  const cancelRequest = () => {
    invoke('plugin:http|fetch_cancel', { rid }).catch(() => {})
  }
  signal?.addEventListener('abort', cancelRequest, { once: true })
  let head: ResponseHead
  try {
    head = await Promise.race([
      invoke<ResponseHead>('plugin:http|fetch_send', { rid }),
      new Promise<never>((_, reject) => {
        if (signal) signal.addEventListener('abort', () => reject(abortReason(signal)), { once: true })
      }),
    ])
  } finally {
    signal?.removeEventListener('abort', cancelRequest)
  }

  const hasBody = !NULL_BODY_STATUSES.has(head.status) && request.method !== 'HEAD'
  if (!hasBody) cancelRequest()
  return { head, hasBody, signal }
}

export async function fetch(input: string | URL | Request, init?: RequestInit): Promise<Response> {
  const { head, hasBody, signal } = await send(input, init)
  const response = new Response(hasBody ? await readBody(head, signal) : null, {
    status: head.status,
    statusText: head.statusText,
    headers: head.headers,
  })
  Object.defineProperty(response, 'url', { value: head.url })
  return response
}

/** A response's head, its body left at its address (null without a body). */
export interface ResponseWithoutBody {
  ok: boolean
  status: number
  headers: Headers
  body: BodyAddress | null
}

/**
 * As fetch(), but the body stays at its address for readBody() (in a worker, say), or for
 * dropBody() when nobody reads it; the signal's abort also ends the body's transfer.
 */
export async function fetchHead(input: string | URL | Request, init?: RequestInit): Promise<ResponseWithoutBody> {
  const { head, hasBody, signal } = await send(input, init)
  const body = hasBody ? { body: head.body, rid: head.rid } : null
  if (body) signal?.addEventListener('abort', () => endTransfer(body.rid), { once: true })
  return { ok: head.status >= 200 && head.status < 300, status: head.status, headers: new Headers(head.headers), body }
}

/** Ends the transfer of a body nobody reads. */
export function dropBody(body: BodyAddress): void {
  endTransfer(body.rid)
}
