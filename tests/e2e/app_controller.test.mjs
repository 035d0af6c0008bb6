// The controller's main paths in Chromium against the real host (loopback back end), with the
// fake provider on 127.0.0.1.
import { after, before, test } from 'node:test'
import { startFakeProvider } from '../fake-provider/server.mjs'
import {
  addM3uUrl,
  clearAndReconnect,
  newcomerSeesHome,
  providerFailureShowsText,
  SMALL_PLAYLIST,
  tilesAndHeaderNavigate,
  xtreamLogin,
} from './support/app_flows.mjs'
import { launchChromium } from './support/chromium.mjs'
import { makeDataHome } from './support/data_home.mjs'
import { startLoopback } from './support/loopback.mjs'
import { scratchFolder } from './support/paths.mjs'
import { playwrightUi } from './support/playwright_ui.mjs'

let provider, data, profile, host, context, ui

before(async () => {
  provider = await startFakeProvider({ playlists: { 'small.m3u': SMALL_PLAYLIST } })
  data = makeDataHome('e2e-app')
  profile = scratchFolder('e2e-app-profile')
  host = await startLoopback({ dataHome: data.path })
  context = await launchChromium(profile.path)
  const page = context.pages()[0] ?? (await context.newPage())
  await page.goto(host.url)
  ui = playwrightUi(page)
})

after(async () => {
  await context?.close()
  await host?.stop()
  await provider?.close()
  data?.remove()
  profile?.remove()
})

test('a newcomer sees Home with Playlists and Settings', () => newcomerSeesHome(ui))
test('an M3U URL from the provider lands on Live TV with the first channel playing', () =>
  addM3uUrl(ui, `${provider.url}/m3u/small.m3u`))
test('the saved playlist reconnects after Clear', () => clearAndReconnect(ui, '127.0.0.1'))
test('a provider failure shows its text', async () => {
  await fetch(`${provider.url}/__control?failure=500&match=small&times=1`)
  await providerFailureShowsText(ui, `${provider.url}/m3u/small.m3u`)
})
test('Home tiles and the screen header navigate', () => tilesAndHeaderNavigate(ui))
test('the Xtream Codes account shows Movies, Series and its expiry', () => xtreamLogin(ui, provider))
