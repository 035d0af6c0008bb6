// The document functions the page's cloud seam calls, in the cloud test build: the calls and
// snapshots of the service's SDK over the stand-in's document routes. As with the service, a
// write shows at once in a snapshot with pending writes, a listener hears only changed data, and
// requests carry the signed-in user's token.
import { getAuth } from 'firebase/auth'
import { mergeInto } from './merge.mjs'

const base = `${import.meta.env.VITE_FIREBASE_AUTH_EMULATOR_URL}/documents/`

const known = new Map()
const watches = new Map()
const pendingWrites = new Map()

export const getFirestore = (app) => ({ app })
export const doc = (db, ...segments) => ({ db, path: segments.join('/') })

const addressOf = (ref) => base + ref.path.split('/').map(encodeURIComponent).join('/')
const tokenFor = async (ref) => (await getAuth(ref.db.app).currentUser?.getIdToken()) ?? ''

function snapshotOf(view, pending) {
  return {
    exists: () => view.exists,
    data: () => (view.exists ? structuredClone(view.data) : undefined),
    metadata: { hasPendingWrites: pending, fromCache: false },
  }
}

function tell(watch, view, pending) {
  const text = JSON.stringify(view)
  if (text === watch.last) return
  watch.last = text
  watch.listener(snapshotOf(view, pending))
}

const isPending = (path) => (pendingWrites.get(path) ?? 0) > 0

function refused(response) {
  return Object.assign(new Error(`Missing or insufficient permissions. (${response.status})`), {
    code: response.status === 403 ? 'permission-denied' : 'unavailable',
  })
}

// The service refuses undefined anywhere in a document, before anything is sent.
function checkValues(value, where) {
  if (value === undefined)
    throw new Error(
      `Function setDoc() called with invalid data. Unsupported field value: undefined (found in field ${where})`,
    )
  if (typeof value === 'object' && value !== null) {
    for (const [key, inner] of Object.entries(value)) checkValues(inner, where ? `${where}.${key}` : key)
  }
}

export async function getDoc(ref) {
  const response = await fetch(addressOf(ref), { headers: { authorization: `Bearer ${await tokenFor(ref)}` } })
  if (!response.ok) throw refused(response)
  const view = await response.json()
  known.set(ref.path, view)
  return snapshotOf(view, false)
}

export async function setDoc(ref, data, options) {
  checkValues(data, '')
  const merge = options?.merge === true
  const before = known.get(ref.path)
  const view = { exists: true, data: merge ? mergeInto(before?.data ?? {}, data) : structuredClone(data) }
  known.set(ref.path, view)
  pendingWrites.set(ref.path, (pendingWrites.get(ref.path) ?? 0) + 1)
  for (const watch of watches.get(ref.path) ?? []) tell(watch, view, true)
  try {
    const response = await fetch(addressOf(ref), {
      method: 'PUT',
      headers: { authorization: `Bearer ${await tokenFor(ref)}`, 'content-type': 'application/json' },
      body: JSON.stringify({ data, merge }),
    })
    if (!response.ok) throw refused(response)
  } finally {
    pendingWrites.set(ref.path, pendingWrites.get(ref.path) - 1)
  }
}

export function onSnapshot(ref, listener) {
  const watch = { listener, last: undefined }
  const set = watches.get(ref.path) ?? new Set()
  watches.set(ref.path, set.add(watch))
  let source = null
  let stopped = false
  void tokenFor(ref).then((token) => {
    if (stopped) return
    source = new EventSource(`${addressOf(ref)}?listen=1&auth=${encodeURIComponent(token)}`)
    source.onmessage = (event) => {
      const view = JSON.parse(event.data)
      if (!isPending(ref.path)) known.set(ref.path, view)
      tell(watch, view, isPending(ref.path))
    }
  })
  return () => {
    stopped = true
    source?.close()
    set.delete(watch)
  }
}
