// One real page in Chromium against a fresh loopback host with its own data folder and
// browser profile, ready once the bridge is there.
import { launchChromium } from './chromium.mjs'
import { makeDataHome } from './data_home.mjs'
import { startLoopback } from './loopback.mjs'
import { scratchFolder } from './paths.mjs'

export async function openPageSession(name) {
  const session = { data: makeDataHome(name), profile: scratchFolder(`${name}-profile`) }
  session.close = async () => {
    await session.context?.close()
    await session.host?.stop()
    session.data.remove()
    session.profile.remove()
  }
  session.host = await startLoopback({ dataHome: session.data.path })
  session.context = await launchChromium(session.profile.path)
  session.page = session.context.pages()[0] ?? (await session.context.newPage())
  await session.page.goto(session.host.url)
  await session.page.waitForFunction(() => '__SHELL_IPC__' in window)
  return session
}
