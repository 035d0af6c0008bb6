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
import { findWindows, pressKey, setMapped } from './support/x11.mjs'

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

/** The program on its own, with an inspector address that lets WebDriver sessions attach to it, one after another. */
async function startAttachable(data) {
  return spawn(join(buildDir, 'kelvo'), [], {
    env: {
      ...process.env,
      XDG_DATA_HOME: data.path,
      WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${await freePort()}`,
    },
    stdio: 'ignore',
  })
}

test('a page that stops answering is ended and comes back answering on the screen it showed', async () => {
  const data = makeDataHome('window-freeze')
  const program = await startAttachable(data)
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
    // Keys pressed meanwhile, as a user at a frozen window would: WebKit notices a silent page
    // when it has something to hand it, the window's own ping without. (The window's X id is
    // read now: the one seen first is not always the one it keeps.)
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

// The window's own limit for a page that does not answer, and what the check may add to it.
const UNANSWERED_LIMIT_MS = 10000
const SLACK_MS = 10000

/** Blocks the page's thread for good a moment after the call returns. */
const hangPage = (browser) =>
  browser.execute(() => {
    setTimeout(() => {
      for (;;);
    }, 100)
  })

test('a page that hangs with no input at all is ended and loaded anew; hanging again within a minute shows the message', async () => {
  const data = makeDataHome('window-hang')
  const program = await startAttachable(data)
  const exited = new Promise((resolve) => program.on('exit', (code) => resolve(code)))
  const sessions = []
  try {
    await untilSome(() => findWindows('Kelvo'), 'the window')
    const first = await attachWindow(program.pid)
    sessions.push(first)
    const [hung] = webProcesses(program.pid)
    // Nothing is sent to the window from here on: no key, no pointer, no WebDriver command.
    await hangPage(first.browser)
    await untilSome(
      () => webProcesses(program.pid).filter((pid) => pid !== hung),
      'the page loaded anew',
      UNANSWERED_LIMIT_MS + SLACK_MS,
    )
    await until(() => !webProcesses(program.pid).includes(hung), 'the hung process ended')
    await first.close()
    const [main] = findWindows('Kelvo')

    const second = await attachWindow(program.pid)
    sessions.push(second)
    await hangPage(second.browser)
    const message = await until(
      () => findWindows('Kelvo').find((id) => id !== main),
      'the message',
      UNANSWERED_LIMIT_MS + SLACK_MS,
    )
    await second.close()
    assert.deepEqual(webProcesses(program.pid), [], 'loaded anew after a second hang')
    pressKey(message, 'Return')
    assert.equal(await exited, 0)
  } finally {
    for (const session of sessions) await session.close()
    program.kill()
    data.remove()
  }
})

test('a page busy for seconds at a time, but answering in between, is left alone', async () => {
  const data = makeDataHome('window-busy')
  const program = await startAttachable(data)
  let session
  try {
    await untilSome(() => findWindows('Kelvo'), 'the window')
    session = await attachWindow(program.pid)
    const before = webProcesses(program.pid)
    // Six spells of 4 s with the thread free for a moment between them: some 25 s in all, well
    // past the limit, with never 10 s between two moments the page could answer.
    const SPELLS = 6
    await session.browser.execute((spells) => {
      window.busySpells = 0
      const spell = () => {
        const end = Date.now() + 4000
        while (Date.now() < end);
        if (++window.busySpells < spells) setTimeout(spell, 50)
      }
      setTimeout(spell, 100)
    }, SPELLS)
    await new Promise((resolve) => setTimeout(resolve, SPELLS * 4000 + 2000))
    // The same page in the same process: one loaded anew would have lost the count.
    assert.equal(await session.browser.execute(() => window.busySpells), SPELLS)
    assert.deepEqual(webProcesses(program.pid), before)
    assert.equal(program.exitCode, null)
  } finally {
    await session?.close()
    program.kill()
    data.remove()
  }
})

test('a minimised window keeps its answering page, and its page is ended and loaded anew once it hangs', async () => {
  const data = makeDataHome('window-hidden')
  const program = await startAttachable(data)
  const sessions = []
  try {
    await untilSome(() => findWindows('Kelvo'), 'the window')
    const first = await attachWindow(program.pid)
    sessions.push(first)
    const [main] = findWindows('Kelvo')
    await first.browser.execute(() => {
      window.keptPage = true
    })
    setMapped(main, false)
    await first.browser.waitUntil(() => first.browser.execute(() => document.visibilityState === 'hidden'))
    const [hidden] = webProcesses(program.pid)
    await new Promise((resolve) => setTimeout(resolve, UNANSWERED_LIMIT_MS + 5000))
    assert.equal(await first.browser.execute(() => window.keptPage), true)
    assert.deepEqual(webProcesses(program.pid), [hidden])

    await hangPage(first.browser)
    await untilSome(
      () => webProcesses(program.pid).filter((pid) => pid !== hidden),
      'the page loaded anew',
      UNANSWERED_LIMIT_MS + SLACK_MS,
    )
    await first.close()
    setMapped(main, true)
    const second = await attachWindow(program.pid)
    sessions.push(second)
    assert.equal(await second.browser.execute(() => window.keptPage), null)
    assert.equal(program.exitCode, null)
  } finally {
    for (const session of sessions) await session.close()
    program.kill()
    data.remove()
  }
})
