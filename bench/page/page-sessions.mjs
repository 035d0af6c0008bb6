// The program's page in the two web views the page benchmarks measure: headless Chromium against
// the loopback back end, and the real window (WebKitGTK, under the caller's X display).
import { launchChromium } from '../../tests/e2e/support/chromium.mjs'
import { startLoopback } from '../../tests/e2e/support/loopback.mjs'
import { scratchFolder } from '../../tests/e2e/support/paths.mjs'
import { playwrightDriver, webdriverDriver } from '../../tests/e2e/support/ui_driver.mjs'
import { treePids } from '../guide/process-tree.mjs'

/**
 * Runs `body(run, program)` on a fresh page in Chromium; `run(fn, arg)` evaluates `fn` in the page;
 * `program` holds a driver of ui_driver.mjs, the host's pid and `webViewPids()`, the browser's processes.
 */
export async function inChromium(name, body) {
  const data = scratchFolder(`${name}-data`)
  const profile = scratchFolder(`${name}-profile`)
  const host = await startLoopback({ dataHome: data.path })
  const context = await launchChromium(profile.path)
  try {
    const page = context.pages()[0] ?? (await context.newPage())
    await page.goto(host.url)
    return await body((fn, arg) => page.evaluate(fn, arg), {
      driver: playwrightDriver(page),
      hostPid: host.pid,
      webViewPids: () => treePids([], profile.path),
    })
  } finally {
    await context.close()
    await host.stop()
    data.remove()
    profile.remove()
  }
}

/**
 * Runs `body(run, program)` in a fresh real window; `run(fn, arg)` executes `fn` in its page;
 * `program` as for Chromium, with WebKit's processes (the program's children) as the web view's.
 */
export async function inWindow(name, body) {
  const { openWindow } = await import('../../tests/window/support/window_session.mjs')
  const data = scratchFolder(`${name}-window`)
  const session = await openWindow({ dataHome: data.path })
  try {
    const hostPid = session.pid()
    return await body((fn, arg) => session.browser.execute(fn, arg), {
      driver: webdriverDriver(session.browser),
      hostPid,
      webViewPids: () => treePids([hostPid]).filter((pid) => pid !== hostPid),
    })
  } finally {
    await session.closeFromPage().catch(() => {})
    await session.close()
    data.remove()
  }
}
