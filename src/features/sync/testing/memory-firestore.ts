import type { FirestoreFns } from '@/lib/firebase'
import { mergeInto } from '../../../../tests/cloud-stand-in/merge.mjs'

type Data = Record<string, unknown>
type Listener = (snapshot: Snapshot) => void

interface Snapshot {
  exists(): boolean
  data(): Data | undefined
  metadata: { hasPendingWrites: boolean }
}

/**
 * A document store that behaves like the service as the page sees it: a write is seen first in
 * a snapshot with pending writes, then confirmed, and a merging write merges nested maps;
 * another device's writes arrive as snapshots; reads and writes fail while offline.
 * Acknowledgements can be held back to order events.
 */
export function createMemoryFirestore() {
  const documents = new Map<string, Data>()
  const listeners = new Map<string, Set<Listener>>()
  const heldAcks: Array<() => void> = []
  const readGates: Array<() => void> = []
  const state = { offline: false, holdAcks: false, holdReads: false }
  const writes: Array<{ path: string; data: Data; merge: boolean }> = []

  const snapshot = (path: string, pending: boolean): Snapshot => {
    const data = documents.get(path)
    return {
      exists: () => data !== undefined,
      data: () => (data === undefined ? undefined : structuredClone(data)),
      metadata: { hasPendingWrites: pending },
    }
  }
  const notify = (path: string, pending: boolean) => {
    for (const listener of listeners.get(path) ?? []) listener(snapshot(path, pending))
  }
  const offlineError = () => new Error('Failed to get document because the client is offline.')

  const fns = {
    getFirestore: () => ({}),
    doc: (_db: unknown, ...parts: string[]) => ({ path: parts.join('/') }),
    getDoc: async ({ path }: { path: string }) => {
      if (state.holdReads) await new Promise<void>((resolve) => readGates.push(resolve))
      if (state.offline) throw offlineError()
      return snapshot(path, false)
    },
    setDoc: ({ path }: { path: string }, data: Data, options?: { merge?: boolean }) => {
      if (state.offline) return Promise.reject(offlineError())
      const merge = options?.merge === true
      writes.push({ path, data: structuredClone(data), merge })
      documents.set(path, merge ? mergeInto(documents.get(path) ?? {}, structuredClone(data)) : structuredClone(data))
      notify(path, true)
      return new Promise<void>((resolve) => {
        const ack = () => {
          notify(path, false)
          resolve()
        }
        if (state.holdAcks) heldAcks.push(ack)
        else queueMicrotask(ack)
      })
    },
    onSnapshot: ({ path }: { path: string }, listener: Listener) => {
      const set = listeners.get(path) ?? new Set()
      listeners.set(path, set.add(listener))
      queueMicrotask(() => listener(snapshot(path, false)))
      return () => set.delete(listener)
    },
  }

  return {
    fns: fns as unknown as FirestoreFns,
    state,
    writes,
    documents,
    /** Another device writes the whole document. */
    remoteWrite(path: string, data: Data) {
      documents.set(path, structuredClone(data))
      notify(path, false)
    },
    releaseAcks: () => heldAcks.splice(0).forEach((ack) => ack()),
    releaseReads: () => readGates.splice(0).forEach((open) => open()),
  }
}
