import type { Channel } from '@/domain/channel'
import { alphabeticalOrderInSlices } from './alphabetical-order'
import { channelRecords } from './channel-records'
import { rememberCategoryCounts, withAlphabeticalOrder } from './list-memo'
import type { PackedTransfer } from './packed-channels'
import { listsChannels, runCatalogueJob } from './catalogue-jobs'
import {
  BodyReadFailure,
  type CatalogueExtras,
  type CatalogueJob,
  type CataloguePackingDrop,
  type CatalogueReply,
  type CatalogueRequest,
} from './catalogue-messages'
import { nextTask } from '@/lib/next-task'
import { textStretches } from '@/lib/text-stretches'
import { bodyTextDecoder } from '@/api/providers/body-text'

export interface MappedCatalogue<T> {
  items: T[]
  extras: CatalogueExtras
}

interface PendingJob {
  items: unknown[]
  packs: boolean
  contentType: string | null
  // A body whose bytes the worker passes on (see passesBytes), from its first bytes on: its text
  // as they come, and the A–Z order of the channels as they come.
  body?: {
    decoder: ReturnType<typeof bodyTextDecoder>
    text: ReturnType<typeof textStretches>
    order: ReturnType<typeof alphabeticalOrderInSlices>
  }
  resolve: (mapped: MappedCatalogue<unknown>) => void
  reject: (failure: unknown) => void
}

// One worker for every list of the page's life, started on first use; replies carry their job's id.
let worker: Worker | undefined
const pending = new Map<number, PendingJob>()
let nextId = 0

// The lists of channels the worker packs for the cache after their hand-over, by the list they
// came in, until a save takes them; and the job each came from while it is packed.
const packedLists = new WeakMap<readonly unknown[], Promise<PackedTransfer | undefined>>()
const packing = new Map<number, (packed: PackedTransfer | undefined) => void>()
const packingJobs = new WeakMap<readonly unknown[], number>()

/**
 * The list as the catalogue worker packed it for the channel cache, once (its buffer is handed
 * on); undefined where the page packs it itself.
 */
export function takePackedChannels(list: readonly unknown[]): Promise<PackedTransfer | undefined> | undefined {
  const packed = packedLists.get(list)
  packedLists.delete(list)
  return packed
}

/**
 * The worker stops packing `list` (its save was overtaken): a million channels' packing holds
 * the worker's memory for seconds. The list's packing then comes as undefined.
 */
export function dropPackedChannels(list: readonly unknown[]): void {
  const id = packingJobs.get(list)
  if (id !== undefined) worker?.postMessage({ drop: id } satisfies CataloguePackingDrop)
}

async function mapped(items: unknown[], extras: CatalogueExtras): Promise<MappedCatalogue<unknown>> {
  // Channels come sorted A–Z (by the worker, or by the page in slices as they came) and counted
  // by the worker: the page never sorts or counts a whole list in one go.
  if (extras.order) await withAlphabeticalOrder(items as Channel[], extras.order, nextTask)
  if (extras.categories) rememberCategoryCounts(items as Channel[], extras.categories)
  return { items, extras }
}

function receive(reply: CatalogueReply): void {
  if (reply.kind === 'packed') {
    packing.get(reply.id)?.(reply.packed)
    packing.delete(reply.id)
    return
  }
  const job = pending.get(reply.id)
  if (job === undefined) return
  if (reply.kind === 'body') {
    job.body ??= {
      decoder: bodyTextDecoder(job.contentType),
      text: textStretches(),
      order: alphabeticalOrderInSlices(job.items as Channel[]),
    }
    const { decoder, text } = job.body
    text.push(reply.bytes ? decoder.push(reply.bytes) : decoder.end())
    return
  }
  if (reply.kind === 'placed') {
    for (const item of channelRecords({ text: job.body!.text.cut(reply.from, reply.to), spans: reply.spans }))
      job.items.push(item)
    job.body!.order.grown()
    return
  }
  if (reply.kind === 'items' || reply.kind === 'records' || reply.kind === 'channels') {
    const items =
      reply.kind === 'channels'
        ? channelRecords(reply.piece)
        : reply.kind === 'items'
          ? (JSON.parse(reply.json) as unknown[])
          : reply.items
    for (const item of items) job.items.push(item)
    return
  }
  pending.delete(reply.id)
  if (reply.kind === 'done') {
    const order = job.body?.order.whole()
    if (job.packs) {
      packingJobs.set(job.items, reply.id)
      const packed = new Promise<PackedTransfer | undefined>((taken) => packing.set(reply.id, taken))
      // The worker packs without the order where the page worked it out; the cache gets a copy.
      const withOrder = async () => {
        const list = await packed
        return list && order ? { ...list, order: (await order).slice() } : list
      }
      packedLists.set(job.items, withOrder())
    }
    // What the list starts (its first screen) runs as a task of its own, after the A–Z gathering.
    void (order ? order.then((whole) => ({ ...reply.extras, order: whole })) : Promise.resolve(reply.extras))
      .then((extras) => mapped(job.items, extras))
      .then((list) => setTimeout(() => job.resolve(list), 0))
  } else if (reply.unreadBody) job.reject(new BodyReadFailure(reply.message))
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
    for (const taken of packing.values()) taken(undefined)
    packing.clear()
    started.terminate()
    worker = undefined
  }
  return (worker = started)
}

/**
 * Starts the catalogue worker ahead of its first job, when a load begins: its start and the loading
 * of its code then overlap the provider's answer instead of following it.
 */
export function startCatalogueWorker(): void {
  if (typeof Worker !== 'undefined') catalogueWorker()
}

/** The same job on the page's own thread, where there is no Worker (the unit tests' jsdom). */
async function mapHere(job: CatalogueJob): Promise<MappedCatalogue<unknown>> {
  const items: unknown[] = []
  const extras = await runCatalogueJob(job, (piece) =>
    items.push(...('channels' in piece ? channelRecords(piece.channels) : piece.items)),
  )
  return mapped(items, extras)
}

/**
 * Reads and maps one provider reply in the catalogue worker: the worker reads a body the shell
 * holds at an address itself; bytes are handed over (transferred). A body that cannot be read
 * rejects with BodyReadFailure.
 */
export function mapCatalogue<T>(job: CatalogueJob, signal?: AbortSignal): Promise<MappedCatalogue<T>> {
  if (typeof Worker === 'undefined') return mapHere(job) as Promise<MappedCatalogue<T>>
  const id = nextId++
  return new Promise<MappedCatalogue<T>>((resolve, reject) => {
    if (signal?.aborted) return reject(signal.reason)
    const contentType = 'contentType' in job.body ? job.body.contentType : null
    pending.set(id, {
      items: [],
      packs: listsChannels(job),
      contentType,
      resolve: resolve as PendingJob['resolve'],
      reject,
    })
    // A load that was cancelled stops waiting; the worker's answer is then dropped.
    signal?.addEventListener('abort', () => pending.delete(id) && reject(signal.reason), { once: true })
    catalogueWorker().postMessage(
      { id, job } satisfies CatalogueRequest,
      'bytes' in job.body ? [job.body.bytes.buffer] : [],
    )
  })
}
