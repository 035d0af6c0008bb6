// The page's web process ending or freezing under the real window: the page is loaded anew
// once, on the screen it showed, and a second end within a minute shows a plain message whose
// Close ends the program. (A web process that ends also ends a WebDriver session, so the
// program runs here on its own, and a session is attached to it where the page is read.)
import assert from 'node:assert/strict'
import { spawn } from 'node:child_process'
import { readdirSync, readFileSync } from 'node:fs'
import { join } from 'node:path'
import { test } from 'node:test'
import { makeDataHome } from '../e2e/support/data_home.mjs'
import { buildDir } from '../e2e/support/paths.mjs'
import { ui, webdriverDriver } from '../e2e/support/ui_driver.mjs'
import { attachWindow, freePort } from './support/window_session.mjs'
import { findWindows, pressKey } from './support/x11.mjs'

/** The web processes below `programPid`. */
function webProcesses(programPid) {
  const below = new Set([programPid])
  const found = []
  // Process ids grow, so a parent is listed before its children.
  for (const pid of readdirSync('/proc')
    .filter((name) => /^\d+$/.test(name))
    .map(Number)
    .sort((a, b) => a - b)) {
    let stat
    try {
      stat = readFileSync(`/proc/${pid}/stat`, 'utf8')
    } catch {
      continue
    }
    const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'))
    const [state, parent] = stat.slice(stat.lastIndexOf(')') + 2).split(' ')
    if (!below.has(Number(parent))) continue
    below.add(pid)
    if (name.startsWith('WebKitWebProces') && state !== 'Z') found.push(pid)
  }
  return found
}

// A web process killed while it starts takes WebKit's own process down with it: each is given
// time to load the page first.
const settle = () => new Promise((resolve) => setTimeout(resolve, 3000))

/** Waits until `list()` gives a non-empty list and returns that same list (asked once per try). */
const untilSome = (list, what, timeout) =>
  until(
    () => {
      const found = list()
      return found.length > 0 && found
    },
    what,
    timeout,
  )

async function until(check, what, timeout = 20000) {
  const deadline = Date.now() + timeout
  for (;;) {
    const value = check()
    if (value) return value
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`)
    await new Promise((resolve) => setTimeout(resolve, 100))
  }
}

test('a crashed page is loaded anew once; a second crash within a minute shows a message to close', async () => {
  const data = makeDataHome('window-crash')
  const program = spawn(join(buildDir, 'kelvo'), [], {
    env: { ...process.env, XDG_DATA_HOME: data.path },
    stdio: 'ignore',
  })
  const exited = new Promise((resolve) => program.on('exit', (code) => resolve(code)))
  try {
    await untilSome(() => findWindows('Kelvo'), 'the window')
    const [first] = await untilSome(() => webProcesses(program.pid), 'the page')
    await settle()
    process.kill(first, 'SIGKILL')
    // The page comes back in a new web process.
    const [second] = await untilSome(
      () => webProcesses(program.pid).filter((pid) => pid !== first),
      'the page loaded anew',
    )
    await settle()
    assert.equal(program.exitCode, null)
    // Still the one window. (Its X id is read now: the id seen in the first moments of the
    // program is not always the one the window keeps.)
    const windows = findWindows('Kelvo')
    assert.equal(windows.length, 1, `windows: ${windows}`)
    const [main] = windows

    process.kill(second, 'SIGKILL')
    const message = await until(() => findWindows('Kelvo').find((id) => id !== main), 'the message')
    await new Promise((resolve) => setTimeout(resolve, 500))
    assert.deepEqual(webProcesses(program.pid), [], 'loaded anew after a second crash')
    // Its one button, Close, has the focus.
    pressKey(message, 'Return')
    assert.equal(await exited, 0)
  } finally {
    program.kill()
    data.remove()
  }
})

test('a page that stops answering is ended and comes back answering on the screen it showed', async () => {
  const data = makeDataHome('window-freeze')
  // An inspector address lets a WebDriver session attach to the running program, twice.
  const program = spawn(join(buildDir, 'kelvo'), [], {
    env: {
      ...process.env,
      XDG_DATA_HOME: data.path,
      WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${await freePort()}`,
    },
    stdio: 'ignore',
  })
  let frozen
  const sessions = []
  try {
    await untilSome(() => findWindows('Kelvo'), 'the window')
    const first = await attachWindow(program.pid)
    sessions.push(first)
    const before = webdriverDriver(first.browser)
    await before.click(ui.buttonStarting('Settings'))
    await before.waitFor(ui.heading('Settings'))

    ;[frozen] = webProcesses(program.pid)
    process.kill(frozen, 'SIGSTOP')
    // WebKit notices a silent page when it has something to hand it: a key press. (The
    // window's X id is read now: the one seen first is not always the one it keeps.)
    const [main] = findWindows('Kelvo')
    const [revived] = await untilSome(
      () => {
        pressKey(main, 'shift')
        return webProcesses(program.pid).filter((pid) => pid !== frozen)
      },
      'the page loaded anew',
      60000,
    )
    assert.ok(revived)
    await until(() => !webProcesses(program.pid).includes(frozen), 'the frozen process ended')
    frozen = undefined
    await first.close()

    const second = await attachWindow(program.pid)
    sessions.push(second)
    const after = webdriverDriver(second.browser)
    await after.waitFor(ui.heading('Settings'))
    await after.click(ui.button('Back to Home'))
    await after.waitFor(ui.homeTiles)
    assert.equal(program.exitCode, null)
  } finally {
    if (frozen) process.kill(frozen, 'SIGCONT')
    for (const session of sessions) await session.close()
    program.kill()
    data.remove()
  }
})
