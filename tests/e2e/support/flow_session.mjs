// One page session for a spec of flows: the fake provider, the real host and the page, with a
// driver of ui_driver.mjs; in Chromium (loopback back end) or in the real window.
import { after, before } from 'node:test'
import { startFakeProvider } from '../../fake-provider/server.mjs'
import { launchChromium } from './chromium.mjs'
import { startLoopback } from './loopback.mjs'
import { scratchFolder } from './paths.mjs'
import { playwrightDriver, webdriverDriver } from './ui_driver.mjs'

async function inChromium(name, env) {
  const profile = scratchFolder(`${name}-profile`)
  const data = scratchFolder(name)
  const host = await startLoopback({ dataHome: data.path, env })
  const context = await launchChromium(profile.path)
  const page = context.pages()[0] ?? (await context.newPage())
  await page.goto(host.url)
  return {
    d: playwrightDriver(page),
    dataHome: data.path,
    async close() {
      await context.close()
      await host.stop()
      data.remove()
      profile.remove()
    },
  }
}

async function inWindow(name, env) {
  const { openWindow } = await import('../../window/support/window_session.mjs')
  const data = scratchFolder(name)
  const session = await openWindow({ dataHome: data.path, env })
  return {
    d: webdriverDriver(session.browser),
    dataHome: data.path,
    async close() {
      // The program ends first, so that nothing writes into the data folder while it goes.
      await session.closeFromPage().catch(() => {})
      await session.close()
      data.remove()
    },
  }
}

/**
 * Starts the session before the test file's tests and ends it after them; `where` is 'chromium' or
 * 'window'. `hostEnv`, when given, is awaited before the program starts and adds to its
 * environment. The returned function gives { d, provider, dataHome } once started (dataHome: the
 * program's XDG_DATA_HOME).
 */
export function flowSession(where, name, providerOptions = {}, hostEnv = async () => ({})) {
  let provider, page
  before(async () => {
    provider = await startFakeProvider(providerOptions)
    page = await (where === 'window' ? inWindow : inChromium)(name, await hostEnv())
  })
  after(async () => {
    await page?.close()
    await provider?.close()
  })
  return () => ({ d: page.d, provider, dataHome: page.dataHome })
}
