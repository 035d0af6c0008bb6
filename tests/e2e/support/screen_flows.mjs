// The main paths of the Playlists, Home, Favourites and header screens, written once over the
// driver of ui_driver.mjs so that Chromium and the real window run the very same steps.
import assert from 'node:assert/strict'
import { test } from 'node:test'
import { ui } from './ui_driver.mjs'
import { backHome } from './app_flows.mjs'

const liveTvShows = ui.button('Open TV guide')

async function homeTiles(d) {
  await d.waitFor(ui.homeTiles)
  return d.texts(ui.homeTiles)
}

async function openPlaylists(d) {
  await d.click(ui.buttonStarting('Playlists'))
  await d.waitFor(ui.heading('Playlists'))
}

async function expectAlert(d, text) {
  await d.waitFor(`${ui.alert}[normalize-space(.)="${text}"]`)
}

/** A newcomer: Home offers only Playlists and Settings, and names no playlist. */
async function newcomerSeesHome(d) {
  assert.deepEqual(await homeTiles(d), ['Playlists', 'Settings'])
  assert.equal(await d.count(ui.text('Version 1.0.0')), 1)
  assert.equal(await d.count(ui.textStarting('Current Playlist:')), 0)
}

/**
 * The four source forms refuse what they must with their texts, the portal card promises only
 * live channels, and an Xtream Codes server typed without a scheme logs in.
 */
async function formsCheckAndXtreamLogsIn(d, provider) {
  await openPlaylists(d)
  assert.deepEqual(await d.texts(`${ui.tab('Stalker Portal')}//span[contains(@class, "rounded-full")]`), ['Live'])

  await d.fill(ui.field('M3U URL'), '   ')
  await d.click(ui.button('Load'))
  await expectAlert(d, 'Please enter an M3U playlist URL.')

  await d.click(ui.tab('M3U / M3U8 File'))
  await d.click(ui.button('Play'))
  await expectAlert(d, 'Please select an M3U file to upload.')
  await d.chooseFile(ui.field('Upload M3U'), 'notes.txt', '#EXTM3U\n')
  await d.waitFor(ui.text('notes.txt'))
  await d.click(ui.button('Play'))
  await expectAlert(d, 'Please select a valid .m3u or .m3u8 file.')

  await d.click(ui.tab('Xtream Codes'))
  await d.fill(ui.field('Username'), 'user')
  await d.click(ui.button('Login'))
  await expectAlert(d, 'Please fill in all Xtream Codes fields with a valid server URL.')
  assert.deepEqual(
    await d.evaluate(() =>
      ['Server URL', 'Username', 'Password'].map((label) => {
        const id = [...document.querySelectorAll('label')].find((node) => node.textContent === label).htmlFor
        return document.getElementById(id).getAttribute('aria-invalid')
      }),
    ),
    ['true', null, 'true'],
  )
  await d.fill(ui.field('Server URL'), `127.0.0.1:${provider.port}`)
  await d.fill(ui.field('Password'), 'pass')
  await d.click(ui.button('Login'))
  await d.waitFor(liveTvShows)
}

/** With an Xtream Codes account: Home's catalogue tiles and expiry, the hub, and the header's way back. */
async function xtreamHomeFavouritesAndHeader(d) {
  await backHome(d)
  const tiles = await homeTiles(d)
  assert.deepEqual(tiles.slice(1), [
    'Movies',
    'Series',
    'Recently Added',
    'Catch Up',
    'Multiview',
    'Recordings',
    'Favorites',
    'Playlists',
    'Settings',
  ])
  assert.match(tiles[0], /^Live TV[\d,.\s]+ Channels$/)
  assert.equal(await d.text(ui.textStarting('Current Playlist:')), 'Current Playlist: user — 127.0.0.1')
  assert.match(await d.text(ui.textStarting('Current playlist expires:')), /\d{4}/)

  await d.click(ui.buttonStarting('Favorites'))
  await d.waitFor(ui.heading('Favorites'))
  assert.deepEqual(
    (await d.texts('//main//button[not(@aria-label)]')).map((text) => text.split(/Your|Movies you|Series you/)[0]),
    ['Live TV', 'Movies', 'Series'],
  )
  await d.click(ui.buttonStarting('Live TV'))
  await d.waitFor(liveTvShows)
  assert.equal(await d.text('//header//h1'), 'Favorites')
  await d.click(ui.button('Back to Home'))
  await d.waitFor(ui.buttonStarting('Movies'))
  await d.waitFor(ui.heading('Favorites'))
  await backHome(d)
}

/**
 * An M3U address with an account in its query: the saved card masks it; the entry is renamed
 * through its edit panel; after Clear, the card's Connect loads it again.
 */
async function savedPlaylistMaskedEditedReconnected(d, provider) {
  await openPlaylists(d)
  await d.fill(ui.field('M3U URL'), `http://127.0.0.1:${provider.port}/playlist.m3u?username=alice&password=s3cret`)
  await d.click(ui.button('Load'))
  await d.waitFor(liveTvShows)
  await backHome(d)
  await openPlaylists(d)

  const card = ui.buttonStarting('127.0.0.1Connected')
  await d.waitFor(card)
  assert.match(await d.text(card), /playlist\.m3u\?username=\*\*\*&password=\*\*\*$/)
  assert.equal(await d.evaluate(() => document.body.innerText.includes('s3cret')), false)

  await d.click(card)
  await d.click(ui.menuItem('Edit'))
  await d.waitFor(ui.heading('Edit playlist'))
  await d.fill(ui.field('Playlist Name'), 'Lobby')
  await d.click(ui.button('Update Playlist'))
  await d.waitFor(ui.buttonStarting('LobbyConnected'))

  await d.click(ui.button('Clear playlist'))
  await d.waitFor(ui.buttonStarting('Lobbyhttp'))
  await d.click(ui.buttonStarting('Lobby'))
  await d.click(ui.menuItem('Connect'))
  await d.waitFor(liveTvShows)
  await backHome(d)
}

/** A playlist file whose extension is written in capitals loads. */
async function capitalisedFileLoads(d, content) {
  await openPlaylists(d)
  await d.click(ui.tab('M3U / M3U8 File'))
  await d.chooseFile(ui.field('Upload M3U'), 'CHANNELS.M3U', content)
  await d.click(ui.button('Play'))
  await d.waitFor(liveTvShows)
  await backHome(d)
}

/**
 * Registers the flows above as one newcomer's first session; `current()` gives the driver and
 * the fake provider once the test file's `before` has started them.
 */
export function screenFlowTests(current) {
  const step = (name, flow) => test(name, () => flow(current()))
  step('a newcomer sees Home with Playlists and Settings only', ({ d }) => newcomerSeesHome(d))
  step('the source forms refuse with their texts; a server typed without a scheme logs in', ({ d, provider }) =>
    formsCheckAndXtreamLogsIn(d, provider),
  )
  step('an Xtream Codes account shows its tiles, expiry and favourites hub; the header leads back', ({ d }) =>
    xtreamHomeFavouritesAndHeader(d),
  )
  step('a saved address hides its account, is renamed, and reconnects after Clear', ({ d, provider }) =>
    savedPlaylistMaskedEditedReconnected(d, provider),
  )
  step('a playlist file with a capitalised extension loads', ({ d, provider }) =>
    capitalisedFileLoads(
      d,
      `#EXTM3U\n#EXTINF:-1 group-title="News",Local One\nhttp://127.0.0.1:${provider.port}/live/user/pass/1.m3u8\n`,
    ),
  )
}
