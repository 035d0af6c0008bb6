// Local storage and IndexedDB of the page survive a restart of the program.
import assert from 'node:assert/strict'
import { test } from 'node:test'
import { makeDataHome } from '../e2e/support/data_home.mjs'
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
