// The programme guide and catch-up with the fake Xtream Codes account and its xmltv.php: the guide
// loads, the now-playing bar, the TV Guide dialog's list and grid, a past programme played through
// the archive, the Catch Up screen. Written once over the driver of ui_driver.mjs so that Chromium
// and the real window run the very same steps. Each flow starts and ends on Home.
import assert from 'node:assert/strict'
import { test } from 'node:test'
import { ui } from './ui_driver.mjs'
import { backHome, submitXtreamLogin } from './app_flows.mjs'

const guideButton = ui.button('Open TV guide')
const nowPlaying = '//*[@data-testid="now-playing"]'
const programmeBar = '//*[@data-testid="programme-progress"]'
const dialog = '//*[@role="dialog"]'
const block = (state) => `${dialog}//button[@data-state="${state}"]`

// Runs in the page: what the page last played, as it stored it for the next start.
function lastPlayed() {
  const key = Object.keys(localStorage).find((name) => name.endsWith(':lastPlayedChannel'))
  return key ? JSON.parse(localStorage.getItem(key)) : null
}

/** Logs in to the fake account; its guide arrives and the playing channel shows what is on air. */
async function guideLoadsAndNowPlayingShows(d, provider) {
  await d.click(ui.buttonStarting('Playlists'))
  await submitXtreamLogin(d, provider)
  await d.waitFor(guideButton)
  const playing = await d.text(nowPlaying)
  await d.waitFor(programmeBar)
  assert.equal(await d.text(programmeBar), `${playing} programme 2`)
  assert.ok(provider.requests.some((request) => request.path.startsWith('/xmltv.php?')))
}

/** The dialog's list shows now and next and filters by name; its grid offers what it should. */
async function guideDialogListAndGrid(d) {
  await d.click(guideButton)
  await d.waitFor(ui.heading('TV Guide'))
  await d.waitFor(ui.text('News 2 programme 2 — Next: News 2 programme 3'))
  // The Live TV sidebar behind the dialog has a search field of the same name.
  await d.fill(`${dialog}${ui.field('Search channels')}`, 'SPORTS')
  // The channel list behind the dialog names the same channels: only the dialog's own rows count.
  await d.waitGone(`${dialog}${ui.text('News 2')}`)
  assert.ok((await d.count(`${dialog}${ui.text('Sports 1')}`)) > 0)

  await d.click(ui.button('Grid'))
  await d.waitFor(block('live'))
  assert.ok((await d.count(block('catch-up'))) >= 1)
  assert.equal(await d.count(`${block('catch-up')}[ancestor::*[@data-channel="News 2"]]`), 0)
  assert.ok((await d.count(ui.text('No catch-up'))) > 0)
  await d.click(ui.button('Close guide'))
  await d.waitGone(ui.heading('TV Guide'))

  // The dialog opens again on the grid.
  await d.click(guideButton)
  await d.waitFor(block('live'))
  await d.click(ui.button('Close guide'))
  await d.waitGone(ui.heading('TV Guide'))
}

/** A past programme of an archive channel plays from the provider's timeshift path. */
async function pastProgrammePlaysAsCatchUp(d, provider) {
  await d.click(guideButton)
  await d.click(`${dialog}//*[@data-channel="News 1"]//button[@data-state="catch-up"]`)
  await d.waitGone(ui.heading('TV Guide'))
  await d.waitFor(ui.text('News 1 · News 1 programme 1'))
  const { url } = await d.evaluate(lastPlayed)
  assert.match(url, /\/timeshift\/user\/pass\/60\/\d{4}-\d\d-\d\d:\d\d-\d\d\/1000\.m3u8$/)
  const answer = await fetch(url.replace(/^https?:\/\/[^/]+/, provider.url))
  assert.equal(answer.status, 200)
  assert.match(await answer.text(), /^#EXTM3U/)
  await backHome(d)
}

/** The Catch Up screen lists archive categories; a live block there plays the channel on Live TV. */
async function catchUpScreenListsArchiveChannels(d) {
  await d.click(ui.buttonStarting('Catch Up'))
  await d.waitFor(ui.heading('Catch Up'))
  assert.deepEqual(await d.texts('//main//ul//button'), ['Kids1 channel', 'News1 channel', 'Sports1 channel'])
  await d.click(ui.buttonStarting('Sports'))
  await d.waitFor(ui.heading('Sports'))
  await d.click('//*[@data-channel="Sports 1"]//button[@data-state="live"]')
  await d.waitFor(guideButton)
  assert.equal(await d.text(nowPlaying), 'Sports 1')
  await backHome(d)
}

/**
 * A playlist whose guide cannot be had (its answer is cut short): the TV Guide dialog says the
 * guide could not be updated, why, and how old the guide it still shows is.
 */
async function failedUpdateSaidInTheDialog(d, provider) {
  provider.ctx.playlists['cut-guide.m3u'] = [
    `#EXTM3U url-tvg="${provider.url}/m3u/cut-guide.xml"`,
    '#EXTINF:-1 tvg-id="ch1000.example",News 1',
    `${provider.url}/live/user/pass/1000.m3u8`,
  ].join('\n')
  provider.failures.add({ mode: 'cut-short', match: 'cut-guide.xml' })
  await d.click(ui.buttonStarting('Playlists'))
  await d.fill(ui.field('M3U URL'), `${provider.url}/m3u/cut-guide.m3u`)
  await d.click(ui.button('Load'))
  await d.click(guideButton)
  await d.waitFor(ui.heading('TV Guide'))
  const notice = `${dialog}//*[@role="alert"]`
  await d.waitFor(notice, 30_000)
  const text = await d.text(notice)
  assert.match(text, /^The guide could not be updated\. (.+) The guide shown dates from .+\.$/)
  assert.doesNotMatch(text, /Unknown error/)
  // The guide stored before still shows (the dialog opens on the grid, as it was left).
  await d.waitFor(`${dialog}//*[@data-channel="News 1"]//button[@data-state="live"]`)
  await d.click(ui.button('Close guide'))
  await d.waitGone(ui.heading('TV Guide'))
  await backHome(d)
}

/** Registers the flows as one session; `current()` gives the driver and the fake provider. */
export function guideFlowTests(current) {
  const step = (name, flow) => test(name, () => flow(current().d, current().provider))
  step(
    'the fake account’s guide loads and the now-playing bar shows the programme on air',
    guideLoadsAndNowPlayingShows,
  )
  step('the TV Guide dialog lists now and next, searches, and shows the grid', guideDialogListAndGrid)
  step('a past programme of an archive channel plays through the timeshift path', pastProgrammePlaysAsCatchUp)
  step('the Catch Up screen lists archive channels and plays a live block', catchUpScreenListsArchiveChannels)
  step('a guide that could not be updated is said in the TV Guide dialog', failedUpdateSaidInTheDialog)
}
