import { readBodyAt } from '@/api/providers/http'
import type { BodyAddress } from '@/api/providers/http'
import type { BodyReply, BodyRequest } from './body-messages'
import { ignoreFailure } from '@/lib/ignore-failure'

// The guide's body is read here: a thread that only reads takes each piece as soon as the web view
// has it, while the guide worker parses the ones before. At most 8 MiB is read ahead.
const READ_AHEAD = 8 * 1024 * 1024

let reader: ReadableStreamDefaultReader<Uint8Array> | undefined
let reading = false
let cancelled = false
// Ends the body's opening, which would otherwise hold the worker for as long as the host takes.
const opening = new AbortController()
let sent = 0
let consumed = 0
let wake: (() => void) | undefined

const reply = (message: BodyReply, transfer: Transferable[] = []) => self.postMessage(message, { transfer })

function close(last: BodyReply): void {
  reply(last)
  self.close()
}

// Ends the body's transfer, then the worker.
function cancel(): void {
  cancelled = true
  void ignoreFailure(reader?.cancel(), 'cleanup').finally(() => close({ kind: 'cancelled' }))
}

async function read(address: BodyAddress): Promise<void> {
  reader = (await readBodyAt(address, opening.signal)).getReader()
  // Cancelled while the body was being opened.
  if (cancelled) return cancel()
  for (;;) {
    while (sent - consumed >= READ_AHEAD) await new Promise<void>((resolve) => (wake = resolve))
    const { done, value } = await reader.read()
    if (done) return close({ kind: 'end' })
    // A view on part of a buffer is copied: the buffer moves to the guide worker whole.
    const bytes = value.byteOffset === 0 && value.byteLength === value.buffer.byteLength ? value : value.slice()
    sent += bytes.byteLength
    reply({ kind: 'piece', bytes }, [bytes.buffer])
  }
}

self.onmessage = (event: MessageEvent<BodyRequest>) => {
  const request = event.data
  switch (request.kind) {
    case 'read':
      reading = true
      read(request.address).catch((failure: unknown) => {
        if (cancelled) return close({ kind: 'cancelled' })
        close({ kind: 'failed', message: failure instanceof Error ? failure.message : String(failure) })
      })
      break
    case 'consumed':
      consumed += request.bytes
      wake?.()
      break
    case 'cancel':
      // While the body is being opened, read() ends the worker once the opening is aborted.
      if (reader || !reading) cancel()
      else {
        cancelled = true
        opening.abort()
      }
      break
  }
}
