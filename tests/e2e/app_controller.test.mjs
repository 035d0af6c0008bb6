// The controller's own paths in Chromium against the real host (loopback back end) and the fake
// provider.
import { after, before } from 'node:test'
import { startFakeProvider } from '../fake-provider/server.mjs'
import { appFlowTests, SMALL_PLAYLIST } from './support/app_flows.mjs'
import { launchChromium } from './support/chromium.mjs'
import { startLoopback } from './support/loopback.mjs'
import { scratchFolder } from './support/paths.mjs'
import { playwrightDriver } from './support/ui_driver.mjs'

let provider, data, profile, host, context, d

before(async () => {
  provider = await startFakeProvider({ playlists: { 'small.m3u': SMALL_PLAYLIST } })
  data = scratchFolder('e2e-app')
  profile = scratchFolder('e2e-app-profile')
  host = await startLoopback({ dataHome: data.path })
  context = await launchChromium(profile.path)
  const page = context.pages()[0] ?? (await context.newPage())
  await page.goto(host.url)
  d = playwrightDriver(page)
})

after(async () => {
  await context?.close()
  await host?.stop()
  await provider?.close()
  data?.remove()
  profile?.remove()
})

appFlowTests(() => ({ d, provider }))
