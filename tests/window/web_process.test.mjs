// The page's web process ending under the real window: the page is loaded anew once, and a
// second end within a minute shows a plain message whose Close ends the program.
import assert from 'node:assert/strict'
import { readdirSync, readFileSync } from 'node:fs'
import { test } from 'node:test'
import { makeDataHome } from '../e2e/support/data_home.mjs'
import { openWindow } from './support/window_session.mjs'
import { findWindows, pressKey } from './support/x11.mjs'

/** Kills the web process below the program, as a crash would end it. */
function crashWebProcess(programPid) {
  const below = new Set([programPid])
  let killed = 0
  // Processes are listed in creation order, so a parent comes before its children.
  for (const entry of readdirSync('/proc').filter((name) => /^\d+$/.test(name)).map(Number).sort((a, b) => a - b)) {
    let stat
    try {
      stat = readFileSync(`/proc/${entry}/stat`, 'utf8')
    } catch {
      continue
    }
    const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'))
    const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1])
    if (!below.has(parent)) continue
    below.add(entry)
    if (name.startsWith('WebKitWebProces')) {
      process.kill(entry, 'SIGKILL')
      killed++
    }
  }
  assert.ok(killed > 0, 'no web process found')
}

test('a crashed page is loaded anew once; a second crash within a minute shows a message to close', async () => {
  const data = makeDataHome('window-crash')
  const session = await openWindow({ dataHome: data.path })
  const { browser } = session
  try {
    await browser.execute(() => {
      window.__beforeCrash = true
    })
    crashWebProcess(session.pid())
    await browser.waitUntil(
      async () => {
        try {
          return await browser.execute(() => '__SHELL_IPC__' in window && document.readyState === 'complete' && !window.__beforeCrash)
        } catch {
          return false   // the page is still coming back
        }
      },
      { timeout: 20000, timeoutMsg: 'the page was not loaded anew' },
    )
    assert.equal(session.exitCode(), null)
    const [main, ...others] = findWindows('Kelvo')
    assert.deepEqual(others, [])

    crashWebProcess(session.pid())
    await browser.waitUntil(async () => findWindows('Kelvo').length === 2, {
      timeout: 20000,
      timeoutMsg: 'no message after the second crash',
    })
    // Its one button, Close, has the focus.
    pressKey(findWindows('Kelvo').find((id) => id !== main), 'Return')
    assert.equal(await session.waitForExit(), 0)
  } finally {
    await session.close()
    data.remove()
  }
})
