import type { BodyAddress } from '@/api/providers/http'
import type { BodyReply, BodyRequest } from './body-messages'

/**
 * The guide worker's reader of a body at its address, read in a worker of its own. The worker
 * loads when the reader is made, before the body's address is known, and reads once opened.
 */
export class GuideBodyReader {
  private readonly worker = new Worker(new URL('./guide-body-worker.ts', import.meta.url), {
    type: 'module',
    name: 'guide-body',
  })
  private readonly pieces: Uint8Array[] = []
  private ended = false
  private cancelled = false
  private failure: Error | undefined
  private wake: (() => void) | undefined
  private close!: () => void
  // Settles once the worker has ended, and with it the body's transfer.
  private readonly closed = new Promise<void>((resolve) => (this.close = resolve))

  constructor() {
    this.worker.onmessage = (event: MessageEvent<BodyReply>) => this.receive(event.data)
    this.worker.onerror = (event) => {
      event.preventDefault()
      this.worker.terminate()
      this.close()
      this.failure ??= new Error(event.message || 'The guide body reader stopped.')
      this.wake?.()
    }
  }

  /** Starts reading the body at `address`, once. */
  open(address: BodyAddress): this {
    this.send({ kind: 'read', address })
    return this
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

  /** Ends the body's transfer and the reader, opened or not; resolves once both have ended. */
  cancel(): Promise<void> {
    if (!this.cancelled) {
      this.cancelled = true
      this.ended = true
      this.pieces.length = 0
      this.send({ kind: 'cancel' })
      this.wake?.()
    }
    return this.closed
  }

  private send(request: BodyRequest): void {
    this.worker.postMessage(request)
  }

  private receive(reply: BodyReply): void {
    if (reply.kind === 'piece') {
      if (!this.cancelled) this.pieces.push(reply.bytes)
    } else if (reply.kind === 'failed') this.failure ??= new Error(reply.message)
    else this.ended = true
    // Every answer but a piece is the worker's last.
    if (reply.kind !== 'piece') this.close()
    this.wake?.()
  }
}
