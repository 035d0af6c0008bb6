// Each flow starts and ends on Home.
// The controller's main paths, written once against a small driver face so that the same steps
// run in Chromium (Playwright) and in the real window (WebDriver).
//   ui.click(name, role?)  ui.fill(label, value)  ui.text()  ui.waitForText(text)  ui.nowPlaying()
//   ui.run(fn, argument): runs a self-contained function in the page
import assert from 'node:assert/strict'

// Runs in the page: the names of the buttons on show.
function visibleButtonNames() {
  return [...document.querySelectorAll('button')]
    .filter((button) => button.getClientRects().length > 0)
    .map((button) => (button.getAttribute('aria-label') ?? button.innerText).trim().split('\n')[0])
}

async function assertTiles(ui, { shown = [], absent = [] }) {
  const names = await ui.run(visibleButtonNames)
  for (const name of shown) assert.ok(names.includes(name), `${name} missing from ${names}`)
  for (const name of absent) assert.ok(!names.includes(name), `${name} shown among ${names}`)
}

export const SMALL_PLAYLIST = [
  '#EXTM3U',
  '#EXTINF:-1 group-title="News",Zulu News',
  'http://127.0.0.1:9/zulu.m3u8',
  '#EXTINF:-1 group-title="Movies",Alpha Movies',
  'http://127.0.0.1:9/alpha.m3u8',
  '#EXTINF:-1 group-title="News",Mike News',
  'http://127.0.0.1:9/mike.m3u8',
].join('\n')

async function openPlaylists(ui) {
  await ui.click('Playlists')
  await ui.waitForText('M3U URL')
}

async function loadUrl(ui, url) {
  await ui.fill('M3U URL', url)
  await ui.click('Load')
}

/** A newcomer sees Home with only Playlists and Settings. */
export async function newcomerSeesHome(ui) {
  await ui.waitForText('Playlists')
  await assertTiles(ui, {
    shown: ['Playlists', 'Settings'],
    absent: ['Live TV', 'Movies', 'Series', 'Catch Up', 'Favorites'],
  })
}

/** Adds the URL, lands on Live TV with the first channel of the A–Z order playing. */
export async function addM3uUrl(ui, url) {
  await openPlaylists(ui)
  await loadUrl(ui, url)
  await ui.waitForText('Zulu News')
  assert.equal(await ui.nowPlaying(), 'Alpha Movies')
  await ui.click('Back to Home')
}

/** Clear, and the saved card brings the list back. */
export async function clearAndReconnect(ui, cardName) {
  await openPlaylists(ui)
  await ui.waitForText(cardName)
  await ui.click('Clear playlist')
  await ui.click('Back to Home')
  await ui.waitForText('Playlists')
  await assertTiles(ui, { absent: ['Live TV'] })
  await openPlaylists(ui)
  await ui.click(cardName)
  await ui.click('Connect', 'menuitem')
  await ui.waitForText('Zulu News')
  assert.equal(await ui.nowPlaying(), 'Alpha Movies')
  await ui.click('Back to Home')
}

/** A provider failure shows its text and keeps what was loaded. */
export async function providerFailureShowsText(ui, failingUrl) {
  await openPlaylists(ui)
  await loadUrl(ui, failingUrl)
  await ui.waitForText('Failed to load playlist: HTTP error! status: 500')
  await ui.click('Back to Home')
  await ui.waitForText('Live TV')
}

/** Home tiles and the screen header lead where they say, and back. */
export async function tilesAndHeaderNavigate(ui) {
  await ui.click('Live TV')
  await ui.waitForText('Now playing')
  await ui.click('Back to Home')
  await ui.click('Favorites')
  await ui.waitForText('Live TV')
  await ui.click('Live TV')
  await ui.waitForText('Favorites')
  await ui.click('Back to Home')
  await ui.waitForText('Favorites')
  await ui.click('Back to Home')
  await ui.click('Settings')
  await ui.waitForText('Manage')
  await ui.click('Back to Home')
  await ui.waitForText('Playlists')
}

/** How Home shows the fake account's expiry (the browsers run in an English locale). */
function expiryLabelOf(provider) {
  const seconds = Number(provider.ctx.xtream.accounts[0].expDate)
  return new Date(seconds * 1000).toLocaleDateString('en-US', { year: 'numeric', month: 'long', day: 'numeric' })
}

/** The fake Xtream Codes account: Movies and Series tiles and the account's expiry on Home. */
export async function xtreamLogin(ui, provider) {
  const expiryLabel = expiryLabelOf(provider)
  const server = provider.url
  await openPlaylists(ui)
  await ui.click('Xtream Codes', 'tab')
  await ui.fill('Server URL', server)
  await ui.fill('Username', 'user')
  await ui.fill('Password', 'pass')
  await ui.click('Login')
  await ui.waitForText('Now playing')
  await ui.click('Back to Home')
  await ui.waitForText(`Current playlist expires: ${expiryLabel}`)
  await assertTiles(ui, { shown: ['Movies', 'Series', 'Recently Added'] })
}
