// Local storage and IndexedDB of the page survive a restart of the program.
import assert from 'node:assert/strict'
import { randomBytes } from 'node:crypto'
import { readdirSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { test } from 'node:test'
import { makeDataHome } from '../e2e/support/data_home.mjs'
import { identifier } from '../e2e/support/paths.mjs'
import { readStorage, writeStorage } from '../e2e/support/page_probes.mjs'
import { openWindow } from './support/window_session.mjs'

async function run(dataHome, body) {
  const session = await openWindow({ dataHome })
  try {
    const result = await body(session.browser)
    assert.equal(await session.closeFromPage(), 0)
    return result
  } finally {
    await session.close()
  }
}

test('local storage and IndexedDB read back after a restart', async () => {
  const data = makeDataHome('window-storage')
  try {
    const value = `kept ${Date.now()}`
    await run(data.path, (browser) => browser.execute(writeStorage, { key: 'k', value }))
    assert.deepEqual(await run(data.path, (browser) => browser.execute(readStorage, { key: 'k' })), {
      local: value,
      indexed: value,
    })
  } finally {
    data.remove()
  }
})

/** The backup copy of local storage holds `key` (the page writes it in the background). */
async function backupHolds({ key }) {
  const db = await new Promise((resolve, reject) => {
    const request = indexedDB.open('kelvo-storage-backup')
    request.onsuccess = () => resolve(request.result)
    request.onerror = () => reject(request.error)
  })
  if (!db.objectStoreNames.contains('keys')) return false
  const value = await new Promise((resolve, reject) => {
    const request = db.transaction('keys').objectStore('keys').get(key)
    request.onsuccess = () => resolve(request.result ?? null)
    request.onerror = () => reject(request.error)
  })
  db.close()
  return value !== null
}

const PLAYLISTS = 'duvetrax:profile:default:savedPlaylists'
const SAVED = [
  { id: 'p1', name: 'Kept playlist', source: { kind: 'url', url: 'http://127.0.0.1:9/list.m3u' }, createdAt: 1 },
]

/** Two starts: the first saves a playlist, the next keeps the backup copy of what it finds. */
async function savedWithCopy(dataHome) {
  await run(dataHome, (browser) => browser.execute(writeStorage, { key: PLAYLISTS, value: JSON.stringify(SAVED) }))
  await run(dataHome, async (browser) => {
    // Once the page shows, its start has made the copy's database.
    await browser.waitUntil(() => browser.execute(() => document.querySelector('#root > *') !== null))
    await browser.waitUntil(() => browser.execute(backupHolds, { key: PLAYLISTS }), { timeout: 10_000 })
  })
}

/** Overwrites every file under the web view's `folder` of its data (as a damaged disk would). */
function damage(dataHome, folder) {
  const files = readdirSync(join(dataHome, identifier, 'webview', 'data', folder), {
    recursive: true,
    withFileTypes: true,
  })
  const damaged = files.filter((entry) => entry.isFile())
  assert.ok(damaged.length > 0, `the web view keeps ${folder} in its folder`)
  for (const file of damaged) writeFileSync(join(file.parentPath, file.name), randomBytes(4096))
}

// Runs in the page: once Home shows, the texts of the notices under the title bar and the saved
// playlists.
function startState(key) {
  if (!document.querySelector('nav[aria-label="Home"]')) return null
  return {
    notices: [...document.querySelectorAll('[role="status"]')].map((notice) => notice.textContent),
    playlists: localStorage.getItem(key),
  }
}

test('saved playlists come back with a notice when the web view cannot read its local storage file', async () => {
  const data = makeDataHome('window-storage-lost')
  try {
    await savedWithCopy(data.path)
    damage(data.path, 'localstorage')

    const shown = await run(data.path, async (browser) => {
      await browser.waitUntil(() => browser.execute(startState, PLAYLISTS), { timeout: 15_000 })
      return browser.execute(startState, PLAYLISTS)
    })
    assert.equal(shown.notices.length, 1)
    assert.match(shown.notices[0], /restored from the backup copy/)
    assert.deepEqual(JSON.parse(shown.playlists), SAVED)
  } finally {
    data.remove()
  }
})

test('local storage and its copy both unreadable: said once, and the next start has a copy again', async () => {
  const data = makeDataHome('window-storage-unreadable')
  try {
    await savedWithCopy(data.path)
    damage(data.path, 'localstorage')
    damage(data.path, 'databases/indexeddb')

    const shown = await run(data.path, async (browser) => {
      await browser.waitUntil(() => browser.execute(startState, PLAYLISTS), { timeout: 15_000 })
      return browser.execute(startState, PLAYLISTS)
    })
    assert.deepEqual(shown, {
      notices: ['Your saved playlists and settings could not be read. Kelvo started with none.'],
      playlists: null,
    })

    const next = await run(data.path, async (browser) => {
      await browser.waitUntil(() => browser.execute(startState, PLAYLISTS), { timeout: 15_000 })
      await browser.waitUntil(() => browser.execute(backupHolds, { key: 'duvetrax:profiles' }), { timeout: 10_000 })
      return browser.execute(startState, PLAYLISTS)
    })
    assert.deepEqual(next.notices, [])
  } finally {
    data.remove()
  }
})
