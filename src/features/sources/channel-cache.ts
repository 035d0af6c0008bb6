import { z } from 'zod'
import { profileKey } from '@/features/profiles'
import { ChannelSchema, type Channel } from '@/domain/channel'
import { withAlphabeticalOrder } from '@/api/providers/catalogue/list-memo'
import {
  isPackedChannels,
  packChannelsInSlices,
  packedChannels,
  packedFromTransfer,
  storedOrder,
  transferredBuffers,
  unpackChannels,
  type PackedTransfer,
} from '@/api/providers/catalogue/packed-channels'
import { dropPackedChannels, takePackedChannels } from '@/api/providers/catalogue/catalogue-client'
import { readCacheEntry, writeCacheEntry } from './cache-database'
import type { CacheWriterReply, CacheWriterRequest } from './cache-writer'
import { nextTask } from '@/lib/next-task'
import { ignoreFailure } from '@/lib/ignore-failure'

const KEY_SUFFIX = 'channelCache'

// Structure only: the cache holds what a load produced, so this guards against damage, not the URL rule.
const CachedChannel = ChannelSchema.extend({ url: z.string() })

// One writer for the page's life, started on the first save; replies carry their save's id.
let writer: Worker | undefined
const writes = new Map<number, () => void>()
let nextWrite = 0

function cacheWriter(): Worker {
  if (writer !== undefined) return writer
  const started = new Worker(new URL('./cache-writer.ts', import.meta.url), { type: 'module', name: 'cache-writer' })
  started.onmessage = (event: MessageEvent<CacheWriterReply>) => {
    writes.get(event.data.id)?.()
    writes.delete(event.data.id)
  }
  started.onerror = (event) => {
    // A save that could not be written leaves the cache as it was, as any failed write does.
    event.preventDefault()
    for (const done of writes.values()) done()
    writes.clear()
    started.terminate()
    writer = undefined
  }
  return (writer = started)
}

// Saves and clears of one key write in the order they were asked, and a save that a later save
// or clear of the key overtook while it was still packing writes nothing: a list cleared or
// replaced meanwhile never comes back.
const lastAsked = new Map<string, number>()
const lastTurn = new Map<string, Promise<unknown>>()
let nextAsk = 0
// The list each key's save waits on the catalogue worker to pack: an ask that overtakes that
// save stops its packing.
const awaitingPacking = new Map<string, readonly Channel[]>()

function ask(key: string): number {
  const waiting = awaitingPacking.get(key)
  if (waiting) dropPackedChannels(waiting)
  nextAsk += 1
  lastAsked.set(key, nextAsk)
  return nextAsk
}

/** Runs `write` after the key's earlier writes, unless a later ask overtook `ticket`; true when it ran. */
function writeInTurn(key: string, ticket: number, write: () => Promise<void>): Promise<boolean> {
  const turn = (lastTurn.get(key) ?? Promise.resolve()).then(async () => {
    if (lastAsked.get(key) !== ticket) return false
    await write()
    return true
  })
  lastTurn.set(key, ignoreFailure(turn, 'shown elsewhere'))
  return turn
}

/** Sends one request to the cache writer and resolves when it has written it. */
function written(request: CacheWriterRequest & { kind: 'end' | 'packed' }, transfer: Transferable[] = []) {
  return new Promise<void>((done) => {
    writes.set(request.id, done)
    cacheWriter().postMessage(request, transfer)
  })
}

/** A list the catalogue worker packed, written by the cache writer where there is one. */
function writePacked(key: string, packed: PackedTransfer): Promise<void> {
  if (typeof Worker === 'undefined') return writeCacheEntry(key, packedFromTransfer(packed))
  return written({ id: nextWrite++, kind: 'packed', key, packed }, transferredBuffers(packed))
}

/** The list packed by the page and joined and written by the cache writer (a JSON text when it cannot be packed). */
async function saveThroughWriter(key: string, ticket: number, channels: Channel[]): Promise<void> {
  const id = nextWrite++
  const send = (request: CacheWriterRequest) => cacheWriter().postMessage(request)
  const packed = await packChannelsInSlices(channels, (text) => send({ id, kind: 'slice', text }))
  const ended = await writeInTurn(key, ticket, () =>
    packed ? written({ id, kind: 'end', key, count: channels.length }) : writeCacheEntry(key, JSON.stringify(channels)),
  )
  // The slices the writer holds for a list it will not write.
  if (!packed || !ended) send({ id, kind: 'drop' })
}

// Each operation takes its key when called, so a profile switch during it cannot misfile the list.

// The list is stored packed into one text (see packed-channels): packed by the catalogue worker
// where the list came from it, else by the page a slice at a time so that the page goes on
// drawing meanwhile; written by the cache writer (a worker) where there is one. A list that
// cannot be packed is stored as JSON text, which reads back the same way.
export async function saveCachedChannels(channels: Channel[]): Promise<void> {
  const key = profileKey(KEY_SUFFIX)
  const ticket = ask(key)
  awaitingPacking.set(key, channels)
  const packedByWorker = await takePackedChannels(channels)
  if (awaitingPacking.get(key) === channels) awaitingPacking.delete(key)
  // Overtaken meanwhile: there is nothing to pack or write.
  if (lastAsked.get(key) !== ticket) return
  if (packedByWorker) {
    await writeInTurn(key, ticket, () => writePacked(key, packedByWorker))
    return
  }
  if (typeof Worker !== 'undefined') return saveThroughWriter(key, ticket, channels)
  const slices: string[] = []
  const packed = await packChannelsInSlices(channels, (slice) => slices.push(slice))
  await writeInTurn(key, ticket, () =>
    writeCacheEntry(key, packed ? packedChannels(channels.length, slices) : JSON.stringify(channels)),
  )
}

export async function readCachedChannels(): Promise<Channel[] | null> {
  const key = profileKey(KEY_SUFFIX)
  const stored = await readCacheEntry(key)
  const channels = channelsFrom(stored)
  // Sorting a restored list of 100,000 would hold the page's thread for a good part of a second.
  const order = channels && isPackedChannels(stored) ? storedOrder(stored, channels.length) : undefined
  return channels && order ? withAlphabeticalOrder(channels, order, nextTask) : channels
}

// A packed list, a list stored as JSON text or as a list of objects (as earlier versions wrote
// it); damaged entries of the latter two are dropped, anything else reads as nothing.
function channelsFrom(stored: unknown): Channel[] | null {
  if (isPackedChannels(stored)) return unpackChannels(stored)
  let list = stored
  if (typeof stored === 'string') {
    try {
      list = JSON.parse(stored)
    } catch {
      return null
    }
  }
  if (!Array.isArray(list)) return null
  return list.flatMap((entry) => {
    const channel = CachedChannel.safeParse(entry)
    return channel.success ? [channel.data] : []
  })
}

export async function clearCachedChannels(): Promise<void> {
  const key = profileKey(KEY_SUFFIX)
  await writeInTurn(key, ask(key), () => writeCacheEntry(key, undefined))
}
