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

test('saved playlists come back with a notice when the web view cannot read its local storage file', async () => {
  const data = makeDataHome('window-storage-lost')
  try {
    const key = 'duvetrax:profile:default:savedPlaylists'
    const saved = [
      { id: 'p1', name: 'Kept playlist', source: { kind: 'url', url: 'http://127.0.0.1:9/list.m3u' }, createdAt: 1 },
    ]
    await run(data.path, (browser) => browser.execute(writeStorage, { key, value: JSON.stringify(saved) }))
    // The next start keeps a copy of what it finds.
    await run(data.path, async (browser) => {
      // Once the page shows, its start has made the copy's database.
      await browser.waitUntil(() => browser.execute(() => document.querySelector('#root > *') !== null))
      await browser.waitUntil(() => browser.execute(backupHolds, { key }), { timeout: 10_000 })
    })
    const folder = join(data.path, identifier, 'webview', 'data', 'localstorage')
    const files = readdirSync(folder)
    assert.ok(files.length > 0, 'the web view keeps local storage in its folder')
    for (const file of files) writeFileSync(join(folder, file), randomBytes(4096))

    const shown = await run(data.path, async (browser) => {
      await browser.waitUntil(
        () => browser.execute(() => document.querySelector('[role="status"]')?.textContent ?? ''),
        { timeout: 15_000 },
      )
      return browser.execute(
        (name) => ({
          notice: document.querySelector('[role="status"]').textContent,
          playlists: localStorage.getItem(name),
        }),
        key,
      )
    })
    assert.match(shown.notice, /restored from the backup copy/)
    assert.deepEqual(JSON.parse(shown.playlists), saved)
  } finally {
    data.remove()
  }
})
