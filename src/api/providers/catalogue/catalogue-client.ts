import { runCatalogueJob } from './catalogue-jobs'
import type { CatalogueExtras, CatalogueJob, CatalogueReply } from './catalogue-messages'

export interface MappedCatalogue<T> {
  items: T[]
  extras: CatalogueExtras
}

interface PendingJob {
  items: unknown[]
  resolve: (mapped: MappedCatalogue<unknown>) => void
  reject: (failure: unknown) => void
}

// One worker for every list of the page's life, started on first use; replies carry their job's id.
let worker: Worker | undefined
const pending = new Map<number, PendingJob>()
let nextId = 0

function receive(reply: CatalogueReply): void {
  const job = pending.get(reply.id)
  if (job === undefined) return
  if (reply.kind === 'items') {
    for (const item of JSON.parse(reply.json) as unknown[]) job.items.push(item)
    return
  }
  pending.delete(reply.id)
  if (reply.kind === 'done') job.resolve({ items: job.items, extras: reply.extras })
  else job.reject(new Error(reply.message))
}

function catalogueWorker(): Worker {
  if (worker !== undefined) return worker
  const started = new Worker(new URL('./catalogue-worker.ts', import.meta.url), { type: 'module', name: 'catalogue' })
  started.onmessage = (event: MessageEvent<CatalogueReply>) => receive(event.data)
  started.onerror = (event) => {
    event.preventDefault()
    const failure = new Error(event.message || 'The catalogue worker stopped.')
    for (const job of pending.values()) job.reject(failure)
    pending.clear()
    started.terminate()
    worker = undefined
  }
  return (worker = started)
}

/**
 * Reads and maps one provider reply in the catalogue worker; the bytes are handed over
 * (transferred). Where there is no Worker (the unit tests' jsdom) the same job runs here.
 */
export function mapCatalogue<T>(job: CatalogueJob, signal?: AbortSignal): Promise<MappedCatalogue<T>> {
  if (typeof Worker === 'undefined') {
    const items: unknown[] = []
    const extras = runCatalogueJob(job, (piece) => items.push(...piece))
    return Promise.resolve({ items: items as T[], extras })
  }
  const id = nextId++
  return new Promise<MappedCatalogue<T>>((resolve, reject) => {
    if (signal?.aborted) return reject(signal.reason)
    pending.set(id, { items: [], resolve: resolve as PendingJob['resolve'], reject })
    // A load that was cancelled stops waiting; the worker's answer is then dropped.
    signal?.addEventListener('abort', () => pending.delete(id) && reject(signal.reason), { once: true })
    catalogueWorker().postMessage({ id, job }, 'bytes' in job.body ? [job.body.bytes.buffer] : [])
  })
}
