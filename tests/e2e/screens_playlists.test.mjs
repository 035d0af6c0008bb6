// The Playlists, Home, Favourites and header screens in Chromium against the real host
// (loopback back end) and the fake provider.
import { after, before } from 'node:test'
import { startFakeProvider } from '../fake-provider/server.mjs'
import { launchChromium } from './support/chromium.mjs'
import { startLoopback } from './support/loopback.mjs'
import { scratchFolder } from './support/paths.mjs'
import { screenFlowTests } from './support/screen_flows.mjs'
import { playwrightDriver } from './support/ui_driver.mjs'

let provider, data, profile, host, context, d

before(async () => {
  provider = await startFakeProvider()
  data = scratchFolder('e2e-screens')
  profile = scratchFolder('e2e-screens-profile')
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

screenFlowTests(() => ({ d, provider }))
