import type { GuideSink } from '../lib/guide-writer'
import type { ChunkGroup } from '../lib/schedule-chunker'
import type { WriterReply, WriterRequest } from './writer-messages'

/**
 * The guide worker's writer in a worker of its own, which answers as GuideWriter does: the parse
 * goes on while the writes run, and each chunk's times move there without a copy.
 */
export class GuideWriterClient implements GuideSink {
  private readonly worker = new Worker(new URL('./guide-writer-worker.ts', import.meta.url), {
    type: 'module',
    name: 'guide-writer',
  })
  // Writes sent that the writer has not taken yet.
  private untaken = 0
  private stored: boolean | undefined
  private failure: Error | undefined
  private waiters: (() => void)[] = []
  private committing: Promise<boolean> | undefined
  private discarding = false
  private close!: () => void
  // Settles once the writer has removed what it wrote unless it was stored, and closed.
  private readonly closed = new Promise<void>((resolve) => (this.close = resolve))

  constructor() {
    this.worker.onmessage = (event: MessageEvent<WriterReply>) => this.receive(event.data)
    this.worker.onerror = (event) => {
      event.preventDefault()
      this.worker.terminate()
      this.close()
      this.fail(new Error(event.message || 'The guide writer stopped.'))
    }
  }

  write(groups: ChunkGroup[]): void {
    if (this.failure) return
    this.untaken += 1
    const times = groups.flatMap((group) => group.chunks.map((chunk) => chunk.times.buffer))
    this.send({ kind: 'write', groups }, times)
  }

  async caughtUp(): Promise<void> {
    await this.until(() => (this.untaken === 0 ? true : undefined))
  }

  commit(epgUrl: string): Promise<boolean> {
    if (!this.committing) {
      this.send({ kind: 'commit', epgUrl })
      this.committing = this.until(() => this.stored)
    }
    return this.committing
  }

  discard(): Promise<void> {
    if (!this.discarding) {
      this.discarding = true
      this.send({ kind: 'discard' })
    }
    return this.closed
  }

  private send(request: WriterRequest, transfer: Transferable[] = []): void {
    this.worker.postMessage(request, transfer)
  }

  // Resolves with what `ready` gives once it gives something; rejects once the writer failed.
  private async until<T>(ready: () => T | undefined): Promise<T> {
    for (;;) {
      if (this.failure) throw this.failure
      const value = ready()
      if (value !== undefined) return value
      await new Promise<void>((wake) => this.waiters.push(wake))
    }
  }

  private receive(reply: WriterReply): void {
    switch (reply.kind) {
      case 'taken':
        this.untaken -= 1
        break
      case 'committed':
        this.stored = reply.stored
        break
      case 'discarded':
        this.close()
        break
      case 'failed':
        this.fail(new Error(reply.message))
        return
    }
    for (const wake of this.waiters.splice(0)) wake()
  }

  private fail(failure: Error): void {
    this.failure ??= failure
    for (const wake of this.waiters.splice(0)) wake()
  }
}
