import type { GuideReply, GuideRequest } from '../worker/guide-messages'
import type { GuideBody } from './guide-body'

/** The page's handle on one guide import running in the worker, which loads at once and starts with the parse. */
export interface GuideImporter {
  /**
   * Has the worker read the whole body, up to `maxBytes`, and parse it (a stream is handed over);
   * resolves with the number of programmes, rejects when the body could not be read, went past a
   * limit or was not a well-formed guide.
   */
  parse(body: GuideBody, maxBytes: number): Promise<number>
  /** Resolves true once stored, false when an import started later was stored first. */
  store(epgUrl: string): Promise<boolean>
  /** Ends the import and the body's transfer; what it wrote is removed unless it was stored. Pending calls reject. */
  dispose(): void
}

type Awaited = 'parsed' | 'stored'

class WorkerGuideImporter implements GuideImporter {
  private readonly worker = new Worker(new URL('../worker/guide-worker.ts', import.meta.url), {
    type: 'module',
    name: 'guide-import',
  })
  private disposed = false
  private failure: Error | undefined
  private waiter: { kind: Awaited; resolve: (reply: GuideReply) => void; reject: (failure: Error) => void } | undefined

  constructor(private readonly maxProgrammes: number) {
    this.worker.onmessage = (event: MessageEvent<GuideReply>) => this.receive(event.data)
    this.worker.onerror = (event) => {
      event.preventDefault()
      this.fail(new Error(event.message || 'The guide worker stopped.'))
    }
  }

  async parse(body: GuideBody, maxBytes: number): Promise<number> {
    // Started with its body, not before: a start claims the next generation, which makes any import
    // started earlier unstorable.
    this.send({ kind: 'start', maxProgrammes: this.maxProgrammes })
    this.send({ kind: 'parse', body, maxBytes }, 'stream' in body && body.stream ? [body.stream] : [])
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

  private until(kind: Awaited): Promise<GuideReply> {
    if (this.failure) return Promise.reject(this.failure)
    return new Promise((resolve, reject) => (this.waiter = { kind, resolve, reject }))
  }

  private receive(reply: GuideReply): void {
    if (reply.kind === 'failed') {
      this.fail(new Error(reply.message))
      return
    }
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

export function startGuideImport(maxProgrammes: number): GuideImporter {
  return new WorkerGuideImporter(maxProgrammes)
}
