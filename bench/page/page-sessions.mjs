// The program's page in the two web views the page benchmarks measure: headless Chromium against
// the loopback back end, and the real window (WebKitGTK, under the caller's X display).
import { launchChromium } from '../../tests/e2e/support/chromium.mjs'
import { openBareChromium } from './bare-chromium.mjs'
import { startLoopback } from '../../tests/e2e/support/loopback.mjs'
import { scratchFolder } from '../../tests/e2e/support/paths.mjs'
import { playwrightDriver, webdriverDriver } from '../../tests/e2e/support/ui_driver.mjs'
import { treePids } from '../guide/process-tree.mjs'

/**
 * A fresh page in Chromium: `run(fn, arg)` evaluates `fn` in it; `program` holds a driver of
 * ui_driver.mjs, the host's pid and `webViewPids()`, the browser's processes; `close()` ends it.
 */
export async function openChromium(name) {
  const data = scratchFolder(`${name}-data`)
  const profile = scratchFolder(`${name}-profile`)
  const host = await startLoopback({ dataHome: data.path })
  const context = await launchChromium(profile.path)
  const page = context.pages()[0] ?? (await context.newPage())
  await page.goto(host.url)
  return {
    run: (fn, arg) => page.evaluate(fn, arg),
    program: {
      driver: playwrightDriver(page),
      hostPid: host.pid,
      webViewPids: () => treePids([], profile.path),
      drawsFrames: false,
    },
    async close() {
      await context.close()
      await host.stop()
      data.remove()
      profile.remove()
    },
  }
}

/**
 * A fresh page in Chromium as openChromium, driven without Playwright (see bare-chromium.mjs):
 * `program` has no driver, only `run` evaluates in the page.
 */
export async function openBareChromiumPage(name) {
  const data = scratchFolder(`${name}-data`)
  const profile = scratchFolder(`${name}-profile`)
  const host = await startLoopback({ dataHome: data.path })
  const browser = await openBareChromium(host.url, profile.path)
  return {
    run: browser.run,
    program: { hostPid: host.pid, webViewPids: () => treePids([], profile.path), drawsFrames: false },
    async close() {
      await browser.close()
      await host.stop()
      data.remove()
      profile.remove()
    },
  }
}

/**
 * A fresh real window, as openChromium, with WebKit's processes (the program's children) as the
 * web view's; `close({ hung: true })` kills the program's tree instead of asking its page to close.
 * `binary` is another build of the program (the build's own by default).
 */
export async function openWindowProgram(name, binary) {
  const { openWindow } = await import('../../tests/window/support/window_session.mjs')
  const data = scratchFolder(`${name}-window`)
  const session = await openWindow({ dataHome: data.path, ...(binary ? { binary } : {}) })
  const hostPid = session.pid()
  return {
    run: (fn, arg) => session.browser.execute(fn, arg),
    program: {
      driver: webdriverDriver(session.browser),
      hostPid,
      webViewPids: () => treePids([hostPid]).filter((pid) => pid !== hostPid),
      // The program's own process draws the web view's frames into its window.
      drawsFrames: true,
    },
    async close({ hung = false } = {}) {
      if (hung) for (const pid of treePids([hostPid])) killQuietly(pid)
      else await session.closeFromPage().catch(() => {})
      await session.close()
      try {
        data.remove()
      } catch (error) {
        // A killed program's last processes may still write there: the folder stays behind.
        if (!hung) throw error
      }
    },
  }
}

/** Sends SIGKILL to `pid` unless it is gone already. */
export function killQuietly(pid) {
  try {
    process.kill(pid, 'SIGKILL')
  } catch {
    // gone already
  }
}

const within = (open) => async (name, body) => {
  const session = await open(name)
  try {
    return await body(session.run, session.program)
  } finally {
    await session.close()
  }
}

/**
 * Runs `body(run, program)` on a fresh page in Chromium; `run(fn, arg)` evaluates `fn` in the page;
 * `program` holds a driver of ui_driver.mjs, the host's pid, `webViewPids()`, the browser's processes,
 * and `drawsFrames`, whether the host's process draws the page's frames (the real window does).
 */
export const inChromium = within(openChromium)

/** As inChromium, driven without Playwright: `program.driver` is missing. */
export const inBareChromium = within(openBareChromiumPage)

/** Runs `body(run, program)` in a fresh real window, as inChromium. */
export const inWindow = within(openWindowProgram)
