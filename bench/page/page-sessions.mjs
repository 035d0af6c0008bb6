// The program's page in the two web views the page benchmarks measure: headless Chromium against
// the loopback back end, and the real window (WebKitGTK, under the caller's X display).
import { launchChromium } from '../../tests/e2e/support/chromium.mjs'
import { startLoopback } from '../../tests/e2e/support/loopback.mjs'
import { scratchFolder } from '../../tests/e2e/support/paths.mjs'

/** Runs `body(run)` on a fresh page in Chromium; `run(fn, arg)` evaluates `fn` in the page. */
export async function inChromium(name, body) {
  const data = scratchFolder(`${name}-data`)
  const profile = scratchFolder(`${name}-profile`)
  const host = await startLoopback({ dataHome: data.path })
  const context = await launchChromium(profile.path)
  try {
    const page = context.pages()[0] ?? (await context.newPage())
    await page.goto(host.url)
    return await body((fn, arg) => page.evaluate(fn, arg))
  } finally {
    await context.close()
    await host.stop()
    data.remove()
    profile.remove()
  }
}

/** Runs `body(run)` in a fresh real window; `run(fn, arg)` executes `fn` in its page. */
export async function inWindow(name, body) {
  const { openWindow } = await import('../../tests/window/support/window_session.mjs')
  const data = scratchFolder(`${name}-window`)
  const session = await openWindow({ dataHome: data.path })
  try {
    return await body((fn, arg) => session.browser.execute(fn, arg))
  } finally {
    await session.closeFromPage().catch(() => {})
    await session.close()
    data.remove()
  }
}
