// The main paths of the Playlists, Home, Favourites and header screens in the real window
// (WebKitGTK under Xvfb): the same steps as in Chromium.
import { after, before } from 'node:test'
import { startFakeProvider } from '../fake-provider/server.mjs'
import { scratchFolder } from '../e2e/support/paths.mjs'
import { screenFlowTests } from '../e2e/support/screen_flows.mjs'
import { webdriverDriver } from '../e2e/support/ui_driver.mjs'
import { openWindow } from './support/window_session.mjs'

let provider, data, session, d

before(async () => {
  provider = await startFakeProvider()
  data = scratchFolder('window-screens')
  session = await openWindow({ dataHome: data.path })
  d = webdriverDriver(session.browser)
})

after(async () => {
  await session?.close()
  await provider?.close()
  data?.remove()
})

screenFlowTests(() => ({ d, provider }))
