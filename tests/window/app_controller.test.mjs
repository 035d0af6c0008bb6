// The controller's main paths in the real window, with the fake provider on 127.0.0.1.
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
} from '../e2e/support/app_flows.mjs'
import { makeDataHome } from '../e2e/support/data_home.mjs'
import { openWindow } from './support/window_session.mjs'
import { webdriverUi } from './support/webdriver_ui.mjs'

let provider, data, session, ui

before(async () => {
  provider = await startFakeProvider({ playlists: { 'small.m3u': SMALL_PLAYLIST } })
  data = makeDataHome('window-app')
  session = await openWindow({ dataHome: data.path })
  ui = webdriverUi(session.browser)
})

after(async () => {
  // The program ends first, so that nothing writes into the data folder while it goes.
  await session?.closeFromPage()
  await session?.close()
  await provider?.close()
  data?.remove()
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
