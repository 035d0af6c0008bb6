// One page session for a spec of flows: the fake provider, the real host and the page, with a
// driver of ui_driver.mjs; in Chromium (loopback back end) or in the real window.
import { after, before } from 'node:test'
import { startFakeProvider } from '../../fake-provider/server.mjs'
import { startChromiumProgram } from './chromium_program.mjs'
import { scratchFolder } from './paths.mjs'
import { playwrightDriver, webdriverDriver } from './ui_driver.mjs'

async function inChromium(name, env) {
  const profile = scratchFolder(`${name}-profile`)
  const data = scratchFolder(name)
  let program = await startChromiumProgram({ dataHome: data.path, profile: profile.path, env })
  return {
    d: playwrightDriver(program.page),
    dataHome: data.path,
    async restart() {
      program = await program.restart()
      this.d = playwrightDriver(program.page)
    },
    async close() {
      await program.stop()
      data.remove()
      profile.remove()
    },
  }
}

async function inWindow(name, env) {
  const { openWindow } = await import('../../window/support/window_session.mjs')
  const { restartWindow } = await import('../../window/support/restart_window.mjs')
  const data = scratchFolder(name)
  const options = { dataHome: data.path, env }
  let session = await openWindow(options)
  return {
    d: webdriverDriver(session.browser),
    dataHome: data.path,
    async restart() {
      session = await restartWindow(session, options)
      this.d = webdriverDriver(session.browser)
    },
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
 * environment. The returned function gives { d, provider, dataHome, restart } once started
 * (dataHome: the program's XDG_DATA_HOME; `restart()` ends the program and starts it again on the
 * same data folder, and resolves to the new page's driver).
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
  const restart = async () => {
    await page.restart()
    return page.d
  }
  return () => ({ d: page.d, provider, dataHome: page.dataHome, restart })
}
