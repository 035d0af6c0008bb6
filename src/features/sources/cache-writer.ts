import { packedChannels, packedFromTransfer, type PackedTransfer } from '@/api/providers/catalogue/packed-channels'
import { writeCacheEntry } from './cache-database'

/**
 * A packed list on its way to the cache writer: its slices in order, then its end (or its drop);
 * or whole, as the catalogue worker packed it.
 */
export type CacheWriterRequest =
  | { id: number; kind: 'slice'; text: string }
  | { id: number; kind: 'packed'; key: string; packed: PackedTransfer }
  | { id: number; kind: 'end'; key: string; count: number }
  | { id: number; kind: 'drop' }

export type CacheWriterReply = { id: number }

// Writing a list of a million channels into the database copies a text of tens of megabytes
// there, which would hold the page's thread: the page hands the packed text over in slices
// (each a task of its own) and the whole text is joined and written here.
const pending = new Map<number, string[]>()

self.onmessage = async (event: MessageEvent<CacheWriterRequest>) => {
  const request = event.data
  if (request.kind === 'packed') {
    await writeCacheEntry(request.key, packedFromTransfer(request.packed))
    return self.postMessage({ id: request.id } satisfies CacheWriterReply)
  }
  const slices = pending.get(request.id) ?? []
  if (request.kind === 'slice') {
    slices.push(request.text)
    pending.set(request.id, slices)
    return
  }
  pending.delete(request.id)
  if (request.kind === 'end') await writeCacheEntry(request.key, packedChannels(request.count, slices))
  self.postMessage({ id: request.id } satisfies CacheWriterReply)
}
