// Checks that run inside the application's page, through the bridge the shell injected.
// Each is a self-contained function of one argument, so Playwright's evaluate() and
// WebDriver's execute() can both send it into the page. (A result object never has a member
// named "error": webdriverio would take the whole answer for a failure.)

/** Each [command, args] invoked; { ok, value } or { ok: false, error } in the same order. */
export async function invokeEach(calls) {
  const ipc = window.__SHELL_IPC__
  return Promise.all(
    calls.map(([command, args]) =>
      ipc.invoke(command, args).then(
        (value) => ({ ok: true, value }),
        (error) => ({ ok: false, error, isText: typeof error === 'string' }),
      ),
    ),
  )
}

/** Listens for `event`, has the host emit it, and gives back what the listener got. */
export async function emitAndReceive({ event, payload }) {
  const ipc = window.__SHELL_IPC__
  const received = new Promise((resolve) => {
    const id = ipc.listen(event, (message) => {
      ipc.unlisten(event, id)
      resolve(message)
    })
  })
  await ipc.invoke('plugin:event|listen', { event, handler: 1 })
  await ipc.invoke('plugin:event|emit', { event, payload })
  return received
}

/** Reads a file through the local-file address, whole or one byte range. */
export async function fetchLocalFile({ path, range }) {
  const address = window.__SHELL_IPC__.convertFileSrc(path)
  try {
    const response = await fetch(address, range ? { headers: { Range: range } } : {})
    return {
      address,
      status: response.status,
      contentRange: response.headers.get('Content-Range'),
      text: response.ok ? await response.text() : '',
    }
  } catch (error) {
    return { address, status: 0, failure: String(error) }
  }
}

/** Whether a media element can play the file through its local-file address. */
export async function playLocalFile({ path }) {
  const video = document.createElement('video')
  video.muted = true
  document.body.append(video)
  try {
    return await new Promise((resolve) => {
      video.onloadedmetadata = () => resolve({ duration: video.duration, width: video.videoWidth })
      video.onerror = () => resolve({ failure: video.error ? video.error.code : 'unknown' })
      video.src = window.__SHELL_IPC__.convertFileSrc(path)
    })
  } finally {
    video.remove()
  }
}

/** Keeps `value` under `key` in local storage and in an IndexedDB store. */
export async function writeStorage({ key, value }) {
  localStorage.setItem(key, value)
  const db = await new Promise((resolve, reject) => {
    const request = indexedDB.open('shell-test', 1)
    request.onupgradeneeded = () => request.result.createObjectStore('values')
    request.onsuccess = () => resolve(request.result)
    request.onerror = () => reject(request.error)
  })
  await new Promise((resolve, reject) => {
    const transaction = db.transaction('values', 'readwrite')
    transaction.objectStore('values').put(value, key)
    transaction.oncomplete = resolve
    transaction.onerror = () => reject(transaction.error)
  })
  db.close()
  return true
}

/** What local storage and the IndexedDB store hold under `key`. */
export async function readStorage({ key }) {
  const db = await new Promise((resolve, reject) => {
    const request = indexedDB.open('shell-test', 1)
    request.onupgradeneeded = () => request.result.createObjectStore('values')
    request.onsuccess = () => resolve(request.result)
    request.onerror = () => reject(request.error)
  })
  const indexed = await new Promise((resolve, reject) => {
    const request = db.transaction('values').objectStore('values').get(key)
    request.onsuccess = () => resolve(request.result ?? null)
    request.onerror = () => reject(request.error)
  })
  db.close()
  return { local: localStorage.getItem(key), indexed }
}

/** The secure-context services the page relies on. */
export async function secureServices() {
  const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode('abc'))
  return {
    secure: isSecureContext,
    uuid: /^[0-9a-f-]{36}$/.test(crypto.randomUUID()),
    digest: [...new Uint8Array(digest).slice(0, 4)],
  }
}

/**
 * Starts a download into the downloads folder, as the page does, and follows its events.
 * `known` tells, for each event, whether the page already held the id that start_download
 * answered with when the event arrived.
 */
export async function followDownload({ url, fileName }) {
  const ipc = window.__SHELL_IPC__
  const folder = await ipc.invoke('downloads_directory')
  const outputPath = await ipc.invoke('plugin:path|join', { paths: [folder, fileName] })
  let id = null
  const seen = []
  const finished = new Promise((resolve) => {
    ipc.listen('download-progress', ({ payload }) => seen.push({ event: 'progress', known: payload.downloadId === id }))
    ipc.listen('download-finished', ({ payload }) => {
      seen.push({ event: 'finished', known: payload.downloadId === id, status: payload.status })
      resolve()
    })
  })
  id = await ipc.invoke('start_download', { args: { url, outputPath } })
  await finished
  return { id, seen, outputPath }
}
