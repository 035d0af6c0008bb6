/**
 * HTTP requests made by the host: free of the web view's origin rules, with the caller's
 * headers (User-Agent, Cookie and Authorization included) sent as given. The answer is a
 * standard Response whose body streams from the host piece by piece.
 */
import { invoke } from '@shell/core'

interface ResponseHead {
  status: number
  statusText: string
  url: string
  headers: [string, string][]
  rid: number
}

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

function bodyStream(rid: number, signal: AbortSignal | null | undefined): ReadableStream<Uint8Array> {
  let done = false
  const finish = () => {
    done = true
    droppedBodies.unregister(source)
  }
  const cancel = () => {
    if (done) return
    finish()
    invoke('plugin:http|fetch_cancel_body', { rid }).catch(() => {})
  }
  const source: UnderlyingDefaultSource<Uint8Array> = {
    start(controller) {
      signal?.addEventListener('abort', () => {
        if (done) return
        cancel()
        controller.error(abortReason(signal))
      })
    },
    async pull(controller) {
      let piece: Uint8Array
      try {
        piece = new Uint8Array(await invoke<ArrayBuffer>('plugin:http|fetch_read_body', { rid }))
      } catch (error) {
        if (done) return
        finish()
        controller.error(error)
        return
      }
      if (done) return
      if (piece.byteLength === 0) {
        finish()
        controller.close()
      } else {
        controller.enqueue(piece)
      }
    },
    cancel,
  }
  // The stream holds its source while it lives, so the source's end is the stream's.
  droppedBodies.register(source, rid, source)
  return new ReadableStream<Uint8Array>(source, { highWaterMark: 0 })
}

export async function fetch(input: string | URL | Request, init?: RequestInit): Promise<Response> {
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
  const response = new Response(hasBody ? bodyStream(head.rid, signal) : null, {
    status: head.status,
    statusText: head.statusText,
    headers: head.headers,
  })
  Object.defineProperty(response, 'url', { value: head.url })
  return response
}
