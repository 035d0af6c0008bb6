// The controller's own paths in the real window (WebKitGTK under Xvfb): the same steps as in
// Chromium.
import { after, before } from 'node:test'
import { startFakeProvider } from '../fake-provider/server.mjs'
import { appFlowTests, SMALL_PLAYLIST } from '../e2e/support/app_flows.mjs'
import { scratchFolder } from '../e2e/support/paths.mjs'
import { webdriverDriver } from '../e2e/support/ui_driver.mjs'
import { openWindow } from './support/window_session.mjs'

let provider, data, session, d

before(async () => {
  provider = await startFakeProvider({ playlists: { 'small.m3u': SMALL_PLAYLIST } })
  data = scratchFolder('window-app')
  session = await openWindow({ dataHome: data.path })
  d = webdriverDriver(session.browser)
})

after(async () => {
  // The program ends first, so that nothing writes into the data folder while it goes.
  await session?.closeFromPage()
  await session?.close()
  await provider?.close()
  data?.remove()
})

appFlowTests(() => ({ d, provider }))
