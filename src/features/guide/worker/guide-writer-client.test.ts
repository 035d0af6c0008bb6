import 'fake-indexeddb/auto'
import { openDB } from 'idb'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { DB_VERSION, SCHEDULE_STORES } from '../lib/epg-database'
import { getMeta, getProgrammesForChannel, saveProgrammes } from '../lib/epg-db'
import { GUIDE_LIMITS } from '../lib/guide-limits'
import { slowGuideBody } from '../lib/slow-guide-body.testing'
import { GuideImport } from './guide-import'
import { GuideWriterClient } from './guide-writer-client'
import { serveGuideWriter, type WorkerScope } from './writer-service'
import { ignoreFailure } from '@/lib/ignore-failure'

// Messages cloned (what is transferred moved) and delivered in a later task, as between threads.
function deliver(message: unknown, transfer: Transferable[], to: (event: MessageEvent) => void): void {
  const data: unknown = structuredClone(message, { transfer })
  setTimeout(() => to(new MessageEvent('message', { data })))
}

// The writer worker's own code, run in this thread: jsdom has no workers.
class InThreadWorker {
  onmessage: ((event: MessageEvent) => void) | null = null
  onerror: ((event: ErrorEvent) => void) | null = null
  readonly scope: WorkerScope & { closed: boolean }

  constructor(url: URL) {
    expect(url.pathname).toMatch(/guide-writer-worker\.ts$/)
    const scope = {
      onmessage: null,
      closed: false,
      postMessage: (message: unknown) => {
        if (!scope.closed) deliver(message, [], (event) => this.onmessage?.(event))
      },
      close: () => void (scope.closed = true),
    }
    this.scope = scope
    serveGuideWriter(scope)
    workers.push(this)
  }

  postMessage(message: unknown, transfer: Transferable[] = []): void {
    if (!this.scope.closed) deliver(message, transfer, (event) => this.scope.onmessage?.(event))
  }

  terminate(): void {
    this.scope.closed = true
  }
}

let workers: InThreadWorker[] = []
beforeEach(() => {
  workers = []
  vi.stubGlobal('Worker', InThreadWorker)
})
afterEach(() => void vi.unstubAllGlobals())

// Parsed while the writer writes what the first forty thousand made.
const COUNT = 90_001
const body = () => slowGuideBody(COUNT)

const titles = async (channel: string) => (await getProgrammesForChannel(channel)).map((p) => p.title)

// The generations that have records stored.
async function storedGenerations(): Promise<number[]> {
  const db = await openDB('duvetrax-epg', DB_VERSION)
  const keys = (await Promise.all(SCHEDULE_STORES.map((store) => db.getAllKeys(store)))).flat()
  db.close()
  return [...new Set((keys as unknown as [number][]).map(([generation]) => generation))].sort()
}

describe('GuideImport with its writer in a worker', () => {
  it('stores the guide the writer wrote while the parse went on', async () => {
    const guide = new GuideImport(GUIDE_LIMITS.programmes, new GuideWriterClient())
    expect(await guide.parse(body(), GUIDE_LIMITS.bytes)).toBe(COUNT)
    expect(await guide.store('new')).toBe(true)
    await guide.dispose()
    expect(await titles('ch1')).toHaveLength(30_000)
    expect(await getMeta()).toMatchObject({ epgUrl: 'new' })
    expect(workers[0].scope.closed).toBe(true)
  })

  it('fails with a write that failed in the writer; what it wrote goes, the stored guide and meta stay', async () => {
    await saveProgrammes('old', [{ channelId: 'ch0', title: 'Old', start: 1, stop: 2 }])
    const before = await storedGenerations()
    const put = IDBObjectStore.prototype.put
    let puts = 0
    vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(function (this: IDBObjectStore, ...args) {
      if (this.name.startsWith('schedules-') && ++puts === 3)
        throw new DOMException('The disk is full.', 'QuotaExceededError')
      return put.apply(this, args)
    })
    const guide = new GuideImport(GUIDE_LIMITS.programmes, new GuideWriterClient())
    // The parse may end before the failure shows: the store fails then.
    const stored = guide.parse(body(), GUIDE_LIMITS.bytes).then(() => guide.store('new'))
    await expect(stored).rejects.toThrow('The disk is full.')
    await guide.dispose()
    // Two records were put before the one that failed.
    expect(puts).toBeGreaterThanOrEqual(3)
    expect(await storedGenerations()).toEqual(before)
    expect(await titles('ch0')).toEqual(['Old'])
    expect(await getMeta()).toMatchObject({ epgUrl: 'old' })
    expect(workers[0].scope.closed).toBe(true)
  })

  it('ended while it parses: the writer stops and removes what it wrote, the stored guide stays', async () => {
    await saveProgrammes('old', [{ channelId: 'ch0', title: 'Old', start: 1, stop: 2 }])
    const before = await storedGenerations()
    const guide = new GuideImport(GUIDE_LIMITS.programmes, new GuideWriterClient())
    const parsed = guide.parse(body(), GUIDE_LIMITS.bytes)
    void ignoreFailure(parsed, 'shown elsewhere')
    await vi.waitFor(async () => expect(await storedGenerations()).toHaveLength(before.length + 1), {
      timeout: 10_000,
    })
    await guide.dispose()
    expect(workers[0].scope.closed).toBe(true)
    expect(await storedGenerations()).toEqual(before)
    expect(await titles('ch0')).toEqual(['Old'])
    await expect(parsed).rejects.toThrow()
  })
})
