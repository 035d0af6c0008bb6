import type { BodyAddress } from '@/api/providers/http'
import type { BodyReply, BodyRequest } from './body-messages'

/** The guide worker's reader of a body at its address, read in a worker of its own. */
export class GuideBodyReader {
  private readonly worker = new Worker(new URL('./guide-body-worker.ts', import.meta.url), {
    type: 'module',
    name: 'guide-body',
  })
  private readonly pieces: Uint8Array[] = []
  private ended = false
  private failure: Error | undefined
  private wake: (() => void) | undefined

  constructor(address: BodyAddress) {
    this.worker.onmessage = (event: MessageEvent<BodyReply>) => this.receive(event.data)
    this.worker.onerror = (event) => {
      event.preventDefault()
      this.worker.terminate()
      this.failure ??= new Error(event.message || 'The guide body reader stopped.')
      this.wake?.()
    }
    this.send({ kind: 'read', address })
  }

  /** The next piece, as a stream's reader gives it; rejects when the body could not be read. */
  async read(): Promise<ReadableStreamReadResult<Uint8Array>> {
    while (this.pieces.length === 0 && !this.ended && !this.failure)
      await new Promise<void>((resolve) => (this.wake = resolve))
    const value = this.pieces.shift()
    if (value) {
      this.send({ kind: 'consumed', bytes: value.byteLength })
      return { done: false, value }
    }
    if (this.failure) throw this.failure
    return { done: true, value: undefined }
  }

  /** Ends the body's transfer and the reader. */
  async cancel(): Promise<void> {
    this.ended = true
    this.pieces.length = 0
    this.send({ kind: 'cancel' })
    this.wake?.()
  }

  private send(request: BodyRequest): void {
    this.worker.postMessage(request)
  }

  private receive(reply: BodyReply): void {
    if (reply.kind === 'piece') this.pieces.push(reply.bytes)
    else if (reply.kind === 'end') this.ended = true
    else this.failure ??= new Error(reply.message)
    this.wake?.()
  }
}
