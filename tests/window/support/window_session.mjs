// The real program in its GTK window, driven through WebKitWebDriver by webdriverio.
import { spawn } from 'node:child_process'
import { existsSync, readFileSync } from 'node:fs'
import { createServer } from 'node:net'
import { join } from 'node:path'
import { fileURLToPath } from 'node:url'
import { remote } from 'webdriverio'
import { buildDir } from '../../e2e/support/paths.mjs'

const recordExit = fileURLToPath(new URL('./record_exit.sh', import.meta.url))

export async function freePort() {
  const server = createServer()
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve))
  const { port } = server.address()
  await new Promise((resolve) => server.close(resolve))
  return port
}

async function waitForDriver(port) {
  for (let attempt = 0; attempt < 100; attempt++) {
    try {
      const response = await fetch(`http://127.0.0.1:${port}/status`)
      if (response.ok) return
    } catch {
      // not listening yet
    }
    await new Promise((resolve) => setTimeout(resolve, 100))
  }
  throw new Error('WebKitWebDriver did not start')
}

const connect = (port, capabilities) =>
  remote({
    hostname: '127.0.0.1',
    port,
    path: '/',
    logLevel: 'error',
    capabilities: { 'wdio:enforceWebDriverClassic': true, ...capabilities },
  })

const pageReady = (browser) =>
  browser.waitUntil(() => browser.execute(() => '__SHELL_IPC__' in window && document.readyState === 'complete'), {
    timeout: 30_000,
  })

/**
 * Starts the program with `dataHome` as XDG_DATA_HOME and opens a WebDriver session on its
 * window; `env` adds to the program's environment, `binary` is the program file (the build's by
 * default). `exitCode()` is the program's exit code once it has ended (null before).
 */
export async function openWindow({ dataHome, env = {}, binary = join(buildDir, 'kelvo') }) {
  const port = await freePort()
  const exitFile = join(dataHome, `exit-${port}`)
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
    env: {
      // The test machine has no session bus. Without an address, every bus connection the web
      // view asks for (its media session, as each stream starts) forks a bus launcher from the
      // page's process, which holds the page's thread for hundreds of milliseconds once a large
      // list is in memory. A desktop has a bus; 'disabled:' answers at once that there is none.
      DBUS_SESSION_BUS_ADDRESS: 'disabled:',
      ...process.env,
      ...env,
      XDG_DATA_HOME: dataHome,
      KELVO_BINARY: binary,
      KELVO_EXIT_FILE: exitFile,
      // The test machine has no sound server: GStreamer's clocked fake audio sink stands in,
      // so that media with sound plays at its own pace instead of stalling on a missing device.
      GST_PLUGIN_FEATURE_RANK: 'fakeaudiosink:MAX',
    },
    stdio: 'ignore',
  })
  const exitCode = () => (existsSync(exitFile) ? Number(readFileSync(exitFile, 'utf8')) : null)
  // The driver waits for a program that never comes up; this notices it ending first.
  let watching = true
  const ended = (async () => {
    while (watching && exitCode() === null) await new Promise((resolve) => setTimeout(resolve, 200))
    if (watching) throw new Error(`the program ended with code ${exitCode()} before its window opened`)
  })()
  try {
    await waitForDriver(port)
    const starting = connect(port, { 'webkitgtk:browserOptions': { binary: recordExit, args: [] } })
    const browser = await Promise.race([ended, starting])
    watching = false
    await pageReady(browser)
    return {
      browser,
      exitCode,
      pid: () => Number(readFileSync(`${exitFile}.pid`, 'utf8')),
      async waitForExit() {
        await browser.waitUntil(async () => existsSync(exitFile), {
          timeout: 10000,
          timeoutMsg: 'the program did not end',
        })
        return exitCode()
      },
      // Has the page close its window and gives the program's exit code.
      async closeFromPage() {
        // The window may be gone before the driver hears back from the script.
        await browser
          .execute(() => {
            window.__SHELL_IPC__.invoke('plugin:window|close').catch(() => {})
          })
          .catch(() => {})
        return this.waitForExit()
      },
      async close() {
        await browser.deleteSession().catch(() => {})
        await stop()
      },
    }
  } catch (error) {
    await stop()
    throw error
  } finally {
    watching = false
  }

  // Ends the driver and the program, if the driver left it running, and waits until the program
  // has ended: until then it may still write into its data folder, which the test removes next.
  async function stop() {
    driver.kill()
    if (exitCode() !== null || !existsSync(`${exitFile}.pid`)) return
    const pid = Number(readFileSync(`${exitFile}.pid`, 'utf8'))
    const signal = (name) => {
      try {
        process.kill(pid, name)
      } catch {
        // already gone
      }
    }
    // Running still: neither gone nor ended and waiting to be reaped.
    const running = () => {
      try {
        return !/^\d+ \(.*\) Z/s.test(readFileSync(`/proc/${pid}/stat`, 'utf8'))
      } catch {
        return false
      }
    }
    signal('SIGTERM')
    for (const until = Date.now() + 10_000; running() && Date.now() < until;)
      await new Promise((resolve) => setTimeout(resolve, 100))
    if (running()) signal('SIGKILL')
  }
}

/**
 * A WebDriver session on the window of a program that runs already (one started anew in place of
 * an earlier one keeps that one's environment, and so its inspector address). `pid`: the program.
 */
export async function attachWindow(pid) {
  const target = readFileSync(`/proc/${pid}/environ`, 'utf8')
    .split('\0')
    .find((entry) => entry.startsWith('WEBKIT_INSPECTOR_SERVER='))
    ?.slice('WEBKIT_INSPECTOR_SERVER='.length)
  if (!target) throw new Error(`program ${pid} has no inspector address`)
  const port = await freePort()
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, `--target=${target}`], { stdio: 'ignore' })
  try {
    await waitForDriver(port)
    const browser = await connect(port, {})
    await pageReady(browser)
    return {
      browser,
      async close() {
        await browser.deleteSession().catch(() => {})
        driver.kill()
      },
    }
  } catch (error) {
    driver.kill()
    throw error
  }
}
