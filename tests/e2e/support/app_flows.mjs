// The controller's own paths (what a load does to the screens, the race between loads and Clear,
// the keyboard shortcuts), written once over the driver of ui_driver.mjs so that Chromium and the
// real window run the very same steps. Each flow starts and ends on Home.
import assert from 'node:assert/strict'
import { test } from 'node:test'
import { ui } from './ui_driver.mjs'

export const SMALL_PLAYLIST = [
  '#EXTM3U',
  '#EXTINF:-1 group-title="News",Zulu News',
  'http://127.0.0.1:9/zulu.m3u8',
  '#EXTINF:-1 group-title="Movies",Alpha Movies',
  'http://127.0.0.1:9/alpha.m3u8',
  '#EXTINF:-1 group-title="News",Mike News',
  'http://127.0.0.1:9/mike.m3u8',
].join('\n')

const nowPlaying = '//*[@data-testid="now-playing"]'
const liveTvTile = ui.buttonStarting('Live TV')

export async function openPlaylists(d) {
  await d.click(ui.buttonStarting('Playlists'))
  await d.waitFor(ui.heading('Playlists'))
}

export async function load(d, url) {
  await d.fill(ui.field('M3U URL'), url)
  await d.click(ui.button('Load'))
}

export async function backHome(d) {
  await d.click(ui.button('Back to Home'))
  await d.waitFor(ui.homeTiles)
}

// Runs in the page: one step towards Home (a dialog closed, a Back pressed); true on Home.
function stepTowardsHome({ home, back }) {
  const first = (xpath) =>
    document.evaluate(xpath, document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue
  if (document.querySelector('[role="dialog"]')) {
    const target = document.activeElement ?? document.body
    target.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }))
    return false
  }
  if (first(home)) return true
  first(back)?.click()
  return false
}

/**
 * Brings the page to Home from wherever the flow before left it, so that one failed flow does
 * not fail the ones after it: closes a dialog, goes back until Home shows.
 */
export async function goHome(d) {
  const way = { home: ui.homeTiles, back: `${ui.button('Back to Home')} | ${ui.button('Back')}` }
  for (const until = Date.now() + 30_000; Date.now() < until; await new Promise((r) => setTimeout(r, 200))) {
    if (await d.evaluate(stepTowardsHome, way)) return
  }
  assert.fail('the page did not come back to Home')
}

/** Loads the page again while the program runs on (as after a web process that was replaced), and goes Home. */
export async function reloadPage(d) {
  await d.evaluate(() => {
    window.beforeReload = true
    setTimeout(() => location.reload(), 0)
  })
  const end = Date.now() + 20_000
  while (await d.evaluate(() => window.beforeReload === true || document.readyState !== 'complete').catch(() => true)) {
    if (Date.now() > end) throw new Error('the page did not load again')
    await new Promise((resolve) => setTimeout(resolve, 100))
  }
  // The page starts where the program starts: on Home, or on Live TV with the last channel.
  await d.waitFor(`${ui.homeTiles} | ${ui.button('Back to Home')}`)
  if (!(await d.count(ui.homeTiles))) await backHome(d)
}

// Runs in the page: a key pressed on whatever has the focus, or on the named field.
function pressKey({ key, field }) {
  const target = field
    ? document.querySelector(`input[aria-label="${field}"], #${CSS.escape(field)}`)
    : (document.activeElement ?? document.body)
  target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }))
  return document.documentElement.classList.contains('dark')
}

/** The list lands on Live TV with the first channel of the A–Z order playing. */
async function m3uLandsOnLiveTv(d, provider) {
  await openPlaylists(d)
  await load(d, `${provider.url}/m3u/small.m3u`)
  await d.waitFor(ui.text('Zulu News'))
  assert.equal(await d.text(nowPlaying), 'Alpha Movies')
  await backHome(d)
  assert.match(await d.text(liveTvTile), /3 Channels$/)
}

// Runs in the page: from now on, notes every read of a response body the page's own thread makes
// at a body address of the shell ("http://127.0.0.1:<port>/<secret>/<id>", another origin).
function watchBodyReads() {
  window.__bodyReads = []
  const bodyAddress = /^http:\/\/127\.0\.0\.1:\d+\/[^/?]+\/[^/?]+(\/\d+)?$/
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries())
      if (bodyAddress.test(entry.name) && new URL(entry.name).origin !== location.origin)
        window.__bodyReads.push(entry.name)
  }).observe({ type: 'resource' })
}

/** A list's body is read in the catalogue worker: the page's own thread reads none of it. */
async function bodyReadOffThePage(d, provider) {
  await d.evaluate(watchBodyReads)
  await openPlaylists(d)
  await load(d, `${provider.url}/m3u/small.m3u`)
  await d.waitFor(ui.text('Zulu News'))
  assert.deepEqual(await d.evaluate(() => window.__bodyReads), [])
  await backHome(d)
}

/** The arrows step through the A–Z order on Home; "d" switches the theme, except in a field. */
async function shortcutsOnHome(d) {
  await d.evaluate(pressKey, { key: 'ArrowRight' })
  const dark = await d.evaluate(pressKey, { key: 'd' })
  assert.equal(await d.evaluate(pressKey, { key: 'd' }), !dark)
  await d.click(liveTvTile)
  await d.waitFor(ui.text('Zulu News'))
  assert.equal(await d.text(nowPlaying), 'Mike News')
  await backHome(d)
}

/** A failing provider: its text on the Playlists screen, and the list before it stays. */
async function failureKeepsTheList(d, provider) {
  await fetch(`${provider.url}/__control?failure=500&match=small&times=1`)
  await openPlaylists(d)
  await load(d, `${provider.url}/m3u/small.m3u`)
  await d.waitFor(`${ui.alert}[normalize-space(.)="Failed to load playlist: HTTP error! status: 500"]`)
  await backHome(d)
  assert.match(await d.text(liveTvTile), /3 Channels$/)
}

/**
 * A provider that trickles its answer (a byte a second) ends the load in half a minute, saying
 * so, and the list before it stays: an M3U playlist's and an Xtream Codes login's.
 */
async function tricklingProviderKeepsTheList(d, provider) {
  const stalled = `${ui.alert}[normalize-space(.)="Failed to load playlist: The provider stopped sending data"]`
  await fetch(`${provider.url}/__control?failure=trickle&match=small&times=1`)
  await openPlaylists(d)
  await load(d, `${provider.url}/m3u/small.m3u`)
  await d.waitFor(ui.text('Loading playlist...'))
  await d.waitFor(stalled, 60_000)
  await fetch(`${provider.url}/__control?failure=trickle&match=player_api&times=1`)
  await submitXtreamLogin(d, provider)
  await d.waitFor(ui.button('Logging in...'))
  await d.waitFor(stalled, 60_000)
  await backHome(d)
  assert.match(await d.text(liveTvTile), /3 Channels$/)
}

/** Clear while a slow load runs: the load, when it ends, installs nothing. */
async function clearBeatsASlowLoad(d, provider) {
  await fetch(`${provider.url}/__control?failure=slow&delay=1500&match=small&times=1`)
  await openPlaylists(d)
  await load(d, `${provider.url}/m3u/small.m3u`)
  await d.waitFor(ui.text('Loading playlist...'))
  await d.click(ui.button('Clear playlist'))
  await new Promise((resolve) => setTimeout(resolve, 2500))
  await backHome(d)
  assert.equal(await d.count(liveTvTile), 0)
}

/**
 * A restart shows the last list from the cache at once, while the provider still holds back its
 * answer, and then takes the provider's newer list in the background without changing what plays.
 */
async function restartRestoresFromTheCache({ d, provider, restart }) {
  await openPlaylists(d)
  await load(d, `${provider.url}/m3u/small.m3u`)
  await d.waitFor(ui.text('Zulu News'))
  await backHome(d)
  const playlist = provider.ctx.playlists['small.m3u']
  provider.ctx.playlists['small.m3u'] =
    `${playlist}\n#EXTINF:-1 group-title="News",Bravo News\nhttp://127.0.0.1:9/bravo.m3u8`
  await fetch(`${provider.url}/__control?failure=slow&delay=10000&match=small&times=1`)
  const asked = provider.requests.length
  try {
    const after = await restart()
    await after.waitFor(ui.text('Zulu News'), 60_000)
    assert.equal(await after.count(ui.text('Bravo News')), 0, 'the cached list comes before the provider answers')
    assert.equal(await after.text(nowPlaying), 'Alpha Movies')
    await after.waitFor(ui.text('Bravo News'), 30_000)
    assert.equal(await after.text(nowPlaying), 'Alpha Movies')
    const refreshes = provider.requests.slice(asked).filter((request) => request.path.startsWith('/m3u/small.m3u'))
    assert.equal(refreshes.length, 1)
    await backHome(after)
  } finally {
    provider.ctx.playlists['small.m3u'] = playlist
  }
}

/**
 * Registers the flows as one session; `current()` gives the driver, the fake provider and the
 * restart of the program.
 */
export function appFlowTests(current) {
  const step = (name, flow) => test(name, () => flow(current().d, current().provider))
  step('an M3U address lands on Live TV with the first channel of the A–Z order playing', m3uLandsOnLiveTv)
  step('on Home the arrows change the channel and "d" the theme', shortcutsOnHome)
  step("a list's body is read off the page's thread", bodyReadOffThePage)
  step('a provider failure shows its text and keeps the list', failureKeepsTheList)
  step('Clear during a slow load: the late list is not installed', clearBeatsASlowLoad)
  test('a restart restores the last source from the cache, then refreshes it', () =>
    restartRestoresFromTheCache(current()))
}

/** The flows of a provider that stalls, as a session of their own: each waits out the stall. */
export function stallFlowTests(current) {
  const step = (name, flow) => test(name, () => flow(current().d, current().provider))
  step('an M3U address lands on Live TV', m3uLandsOnLiveTv)
  step('a provider that trickles is ended, said so, and the list stays', tricklingProviderKeepsTheList)
}

/** Fills the Playlists screen's Xtream Codes form with the fake provider's account and presses Login. */
export async function submitXtreamLogin(d, provider) {
  await d.click(ui.tab('Xtream Codes'))
  await d.fill(ui.field('Server URL'), provider.url)
  await d.fill(ui.field('Username'), 'user')
  await d.fill(ui.field('Password'), 'pass')
  await d.click(ui.button('Login'))
}
