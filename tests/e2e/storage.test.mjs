// Local storage and IndexedDB of the page survive a restart of the program.
import assert from 'node:assert/strict'
import { test } from 'node:test'
import { launchChromium } from './support/chromium.mjs'
import { makeDataHome } from './support/data_home.mjs'
import { startLoopback } from './support/loopback.mjs'
import { readStorage, writeStorage } from './support/page_probes.mjs'
import { scratchFolder } from './support/paths.mjs'

// One run of the program and the browser on it; the origin (and so the storage) is kept by
// pinning the port of the first run.
async function session(dataHome, profile, port, body) {
  const host = await startLoopback({ dataHome, port })
  const context = await launchChromium(profile)
  try {
    const page = context.pages()[0] ?? (await context.newPage())
    await page.goto(host.url)
    await page.waitForFunction(() => '__SHELL_IPC__' in window)
    return { port: host.port, result: await body(page) }
  } finally {
    await context.close()
    await host.stop()
  }
}

test('local storage and IndexedDB read back after a restart', async () => {
  const data = makeDataHome('e2e-storage')
  const profile = scratchFolder('e2e-storage-profile')
  try {
    const value = `kept ${Date.now()}`
    const first = await session(data.path, profile.path, 0, (page) => page.evaluate(writeStorage, { key: 'k', value }))
    const second = await session(data.path, profile.path, first.port, (page) =>
      page.evaluate(readStorage, { key: 'k' }),
    )
    assert.deepEqual(second.result, { local: value, indexed: value })
  } finally {
    data.remove()
    profile.remove()
  }
})
