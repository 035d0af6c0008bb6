import type { GuideReply, GuideRequest } from '../worker/guide-messages'

/** The page's handle on one guide import running in the worker. */
export interface GuideImporter {
  /** Resolves once the worker has room for more; the bytes are handed over (transferred). */
  pushBytes(bytes: Uint8Array): Promise<void>
  pushText(text: string): Promise<void>
  /** Resolves with the number of programmes, rejects when the body was not a well-formed guide. */
  finish(): Promise<number>
  /** Resolves true once stored, false when an import started later was stored first. */
  store(epgUrl: string): Promise<boolean>
  /** Ends the import; what it wrote is removed unless it was stored. Pending calls reject. */
  dispose(): void
}

// Body bytes the worker may hold unparsed (a piece is sent whatever its size): the download waits
// rather than pile a guide up in memory. The web view hands a body over in pieces of 64 KiB to
// several megabytes.
const BYTES_IN_FLIGHT = 4 * 1024 * 1024

type Awaited = 'ack' | 'parsed' | 'stored'

class WorkerGuideImporter implements GuideImporter {
  private readonly worker = new Worker(new URL('../worker/guide-worker.ts', import.meta.url), {
    type: 'module',
    name: 'guide-import',
  })
  // The sizes of the pieces sent and not yet acknowledged, oldest first, and their sum.
  private readonly pieces: number[] = []
  private inFlight = 0
  private disposed = false
  private failure: Error | undefined
  private waiter: { kind: Awaited; resolve: (reply: GuideReply) => void; reject: (failure: Error) => void } | undefined

  constructor(contentType: string | null, maxProgrammes: number) {
    this.worker.onmessage = (event: MessageEvent<GuideReply>) => this.receive(event.data)
    this.worker.onerror = (event) => {
      event.preventDefault()
      this.fail(new Error(event.message || 'The guide worker stopped.'))
    }
    this.send({ kind: 'start', contentType, maxProgrammes })
  }

  async pushBytes(bytes: Uint8Array): Promise<void> {
    const size = bytes.byteLength
    this.send({ kind: 'bytes', bytes }, [bytes.buffer])
    await this.afterPiece(size)
  }

  async pushText(text: string): Promise<void> {
    this.send({ kind: 'text', text })
    await this.afterPiece(text.length * 2)
  }

  async finish(): Promise<number> {
    this.send({ kind: 'end' })
    const reply = await this.until('parsed')
    return reply.kind === 'parsed' ? reply.count : 0
  }

  async store(epgUrl: string): Promise<boolean> {
    this.send({ kind: 'store', epgUrl })
    const reply = await this.until('stored')
    return reply.kind === 'stored' && !reply.superseded
  }

  dispose(): void {
    if (this.disposed) return
    this.disposed = true
    // The worker cleans up and closes itself.
    this.worker.postMessage({ kind: 'discard' } satisfies GuideRequest)
    this.fail(new DOMException('The guide import was ended.', 'AbortError'))
  }

  private send(request: GuideRequest, transfer: Transferable[] = []): void {
    if (this.failure) throw this.failure
    this.worker.postMessage(request, transfer)
  }

  private async afterPiece(size: number): Promise<void> {
    this.pieces.push(size)
    this.inFlight += size
    while (this.inFlight >= BYTES_IN_FLIGHT) await this.until('ack')
  }

  private until(kind: Awaited): Promise<GuideReply> {
    if (this.failure) return Promise.reject(this.failure)
    return new Promise((resolve, reject) => (this.waiter = { kind, resolve, reject }))
  }

  private receive(reply: GuideReply): void {
    if (reply.kind === 'failed') {
      this.fail(new Error(reply.message))
      return
    }
    if (reply.kind === 'ack') this.inFlight -= this.pieces.shift() ?? 0
    if (this.waiter?.kind === reply.kind) {
      const { resolve } = this.waiter
      this.waiter = undefined
      resolve(reply)
    }
  }

  private fail(failure: Error): void {
    this.failure ??= failure
    this.waiter?.reject(this.failure)
    this.waiter = undefined
  }
}

export function startGuideImport(contentType: string | null, maxProgrammes: number): GuideImporter {
  return new WorkerGuideImporter(contentType, maxProgrammes)
}
