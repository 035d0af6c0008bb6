// The movie and series screens' main paths, written once over the driver of ui_driver.mjs so
// that Chromium and the real window run the very same steps against the fake Xtream account.
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { createServer } from 'node:net'
import { join } from 'node:path'
import { after, before, test } from 'node:test'
import { scratchFolder } from './paths.mjs'
import { ui } from './ui_driver.mjs'
import { backHome, submitXtreamLogin } from './app_flows.mjs'

/**
 * A media folder for the fake provider: every movie and episode stream answers with a 20 s
 * H.264 file, which both Chromium and WebKit play and seek. Removed when the test file ends.
 */
export function vodMediaFolder() {
  const folder = scratchFolder('vod-media')
  // prettier-ignore
  execFileSync('ffmpeg', ['-loglevel', 'error', '-f', 'lavfi', '-i', 'testsrc=size=160x90:rate=10', '-t', '20',
    '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', '-movflags', '+faststart', '-y',
    join(folder.path, 'movie.mp4')])
  after(folder.remove)
  return folder.path
}

const grid = '//*[@data-testid="poster-grid"]'
const categoryEntry = (name) => `//nav[@aria-label="Categories"]//button[span[1][normalize-space(.)="${name}"]]`
const caption = (text) => `${ui.text(text)}[self::p]`
const tile = (name) => `${grid}//button[@aria-label="${name}"]`
const episodeTile = (caption) => `//*[@role="button"][@aria-label="${caption}"]`

// Runs in the page: the names on the grid's tiles, in order.
function tileNames() {
  return [...document.querySelectorAll('[data-testid="poster-grid"] button[aria-label]')].map((b) =>
    b.getAttribute('aria-label'),
  )
}

// Runs in the page: the filled width of a tile's resume bar, or null without one.
function resumeWidth(name) {
  const bar = document.querySelector(`[data-testid="poster-grid"] button[aria-label="${name}"] [style]`)
  return bar ? bar.style.width : null
}

// Runs in the page: a tile's poster address and, once it has loaded or failed, its width (0 when
// it failed or the page refused it).
async function posterOf(name) {
  const image = document.querySelector(`[data-testid="poster-grid"] button[aria-label="${name}"] img`)
  if (!image.complete)
    await new Promise((resolve) => {
      image.addEventListener('load', resolve, { once: true })
      image.addEventListener('error', resolve, { once: true })
    })
  return { scheme: new URL(image.src).protocol, width: image.naturalWidth }
}

// Runs in the page: once the player has started the video, pauses it and moves it to 40 % of
// its length. Pausing before the player's own start would let that start play on past the mark.
async function seekToFortyPercent() {
  const video = document.querySelector('video')
  if (video.paused) await new Promise((resolve) => video.addEventListener('playing', resolve, { once: true }))
  video.pause()
  const seeked = new Promise((resolve) => video.addEventListener('seeked', resolve, { once: true }))
  video.currentTime = video.duration * 0.4
  await seeked
  return Math.round(video.currentTime)
}

// Runs in the page: gives the episode tile the keyboard focus, which shows its download button.
function focusTile(label) {
  document.querySelector(`[role="button"][aria-label="${label}"]`).focus()
}

/**
 * Image hosts that do not answer, as real catalogues are full of: a closed port on 127.0.0.1, and
 * a host that accepts the connection and then never says a word. Started before the test file's
 * tests, ended after them.
 */
function deadImageHosts() {
  const hosts = {}
  const silent = createServer((socket) => silent.sockets.add(socket))
  silent.sockets = new Set()
  const listen = (server) =>
    new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server.address().port)))
  before(async () => {
    const closing = createServer()
    const closedPort = await listen(closing)
    await new Promise((resolve) => closing.close(resolve))
    hosts.closed = `http://127.0.0.1:${closedPort}`
    hosts.silent = `http://127.0.0.1:${await listen(silent)}`
  })
  after(() => {
    for (const socket of silent.sockets) socket.destroy()
    silent.close()
  })
  return hosts
}

// Runs in the page: the pictures on screen that show nothing, or the engine's broken-image box
// (an image element in view that has no picture), and whether the picture box of `selector`
// shows the faded placeholder icon and no image element at all.
function deadPictures(selector) {
  const box = document.querySelector(selector)
  const inView = (image) => {
    const style = getComputedStyle(image)
    const rect = image.getBoundingClientRect()
    return style.visibility !== 'hidden' && Number(style.opacity) > 0 && rect.width > 0 && rect.height > 0
  }
  return {
    brokenInView: [...document.images].filter((image) => inView(image) && image.naturalWidth === 0).length,
    placeholder: Boolean(box?.querySelector('.bg-fill-subtle svg')),
    failedImageGone: Boolean(box) && box.querySelector('img') === null,
  }
}

async function waitForPlaceholder(d, selector, { gone }) {
  let state
  for (const until = Date.now() + 10_000; Date.now() < until; await new Promise((r) => setTimeout(r, 100))) {
    state = await d.evaluate(deadPictures, selector)
    if (state.brokenInView === 0 && state.placeholder && (!gone || state.failedImageGone)) return
  }
  assert.fail(`${selector} never showed the placeholder alone: ${JSON.stringify(state)}`)
}

const tilePicture = (name) => `[data-testid="poster-grid"] button[aria-label="${name}"] .poster-card-image`

/**
 * A poster or cover on a host that refuses or never answers shows as an absent one: the faded
 * icon on its tinted area, in the grid and on the detail screen, never a broken-image box.
 */
async function deadPicturesShowThePlaceholder(d) {
  await openFromHome(d, 'Movies', 'Movies')
  await d.waitFor(caption('All (12)'))
  // A poster that answers still shows.
  assert.deepEqual(await d.evaluate(posterOf, 'Movie 1.1'), { scheme: 'http:', width: 40 })
  await waitForPlaceholder(d, tilePicture('Movie 1.2'), { gone: true })
  await waitForPlaceholder(d, tilePicture('Movie 1.3'), { gone: false })
  await backHome(d)

  await openFromHome(d, 'Series', 'Series')
  await waitForPlaceholder(d, tilePicture('Series 1.1'), { gone: true })
  await waitForPlaceholder(d, tilePicture('Series 1.3'), { gone: false })
  await d.click(tile('Series 1.1'))
  await d.waitFor(ui.heading('Series 1.1'))
  await waitForPlaceholder(d, '[class*="aspect-[2/3]"]', { gone: true })
  await d.click(ui.button('Back'))
  await backHome(d)
}

export async function openFromHome(d, tileName, heading) {
  await d.click(ui.buttonStarting(tileName))
  await d.waitFor(ui.heading(heading))
}

/** The account logs in from the Playlists screen and lands on Live TV; the flows start from Home. */
export async function logIn(d, provider) {
  await d.click(ui.buttonStarting('Playlists'))
  await submitXtreamLogin(d, provider)
  await d.waitFor(ui.button('Open TV guide'))
  await backHome(d)
}

/** Movies: filter by category, search a title, sort, open the detail and play with a resume. */
async function browseAndResumeAMovie(d) {
  await openFromHome(d, 'Movies', 'Movies')
  await d.waitFor(caption('All (12)'))
  // The panel serves its posters over plain http, as most providers do.
  assert.deepEqual(await d.evaluate(posterOf, 'Movie 1.1'), { scheme: 'http:', width: 40 })
  await d.click(categoryEntry('Sports'))
  await d.waitFor(caption('Sports (4)'))
  assert.deepEqual(await d.evaluate(tileNames), ['Movie 2.4', 'Movie 2.3', 'Movie 2.2', 'Movie 2.1'])
  await d.fill(ui.field('Search title'), '2.2')
  await d.waitFor(caption('Sports (1)'))
  // Not an empty field: WebDriver types no empty text.
  await d.fill(ui.field('Search title'), '2.')
  await d.waitFor(caption('Sports (4)'))
  await d.click(ui.button('Sort'))
  await d.click(ui.menuItem('Name A-Z'))
  await d.waitFor(`(${grid}//button)[1][@aria-label="Movie 2.1"]`)

  await d.click(tile('Movie 2.3'))
  await d.waitFor(ui.heading('Movie 2.3'))
  await d.waitFor(ui.text('Director: C'))
  await d.click(ui.button('Play'))
  await d.waitFor('//video')
  assert.equal(await d.evaluate(seekToFortyPercent), 8)
  await d.click(ui.button('Back'))
  await d.waitFor(ui.button('Resume at 0:08'))
  await d.click(ui.button('Back'))
  await d.waitFor(tile('Movie 2.3'))
  assert.equal(await d.evaluate(resumeWidth, 'Movie 2.3'), '40%')
  assert.equal(await d.evaluate(resumeWidth, 'Movie 2.2'), null)
  await backHome(d)
}

/** Series: switch seasons, play an episode, and download another onto the Downloads screen. */
async function playAndDownloadEpisodes(d) {
  await openFromHome(d, 'Series', 'Series')
  await d.click(tile('Series 1.2'))
  await d.waitFor(ui.heading('Series 1.2'))
  await d.waitFor(episodeTile('E1 — Series 1.2 S1E1'))
  await d.click(ui.tab('Season 2'))
  await d.click(episodeTile('E3 — Series 1.2 S2E3'))
  await d.waitFor('//video')
  await d.click(ui.button('Back'))
  await d.waitFor(ui.heading('Series 1.2'))
  await d.click(ui.tab('Season 2'))
  await d.evaluate(focusTile, 'E2 — Series 1.2 S2E2')
  await d.click(ui.button('Download Series 1.2 S2E2'))
  await d.waitFor(ui.heading('Downloads'))
  await d.waitFor(ui.text('Series 1.2 S2E2'))
  await backHome(d)
}

/** Recently Added: the newest dated movie, series and channel lead their rows. */
async function recentlyAddedListsTheNewest(d) {
  await openFromHome(d, 'Recently Added', 'Recently Added')
  for (const [row, first] of [
    ['Movies', 'MOVIEMovie 3.4'],
    ['Series', 'SERIESSeries 3.4'],
    ['Live TV', 'LIVEKids 4'],
  ]) {
    const cards = `//section[@aria-label="${row}"]//button[not(normalize-space(.)="See all")]`
    await d.waitFor(cards)
    assert.ok((await d.texts(cards))[0].startsWith(first), row)
  }
  await d.click(`//section[@aria-label="Movies"]//button[normalize-space(.)="See all"]`)
  await d.waitFor(caption('All (12)'))
  await backHome(d)
}

async function enterPin(d) {
  await d.fill(ui.field('Enter PIN'), '1234')
  await d.click(ui.button('Unlock'))
}

/** A movie of a locked category opens only after the PIN, once the program has started again. */
async function lockedCategoryAsksForThePin(d, restart) {
  await d.click(ui.buttonStarting('Settings'))
  // The Settings screen's "Parental controls" row: a button of that name, or its "Manage" button.
  await d.click(
    '//button[normalize-space(.)="Parental controls"] | //*[normalize-space(text())="Parental controls"]/following::button[normalize-space(.)="Manage"][1]',
  )
  await d.fill(ui.field('Set a PIN'), '1234')
  await d.click(ui.button('Set PIN'))
  await d.waitFor(ui.text('PIN set.'))
  const newsRow = '//section[h3[normalize-space(.)="Movie & Series Categories"]]//button[normalize-space(.)="News"]'
  await d.click(newsRow)
  await enterPin(d)
  await d.waitFor(`${newsRow}[@aria-pressed="true"]`)
  // The new start asks for the PIN again; it restores the account's channels onto Live TV first.
  d = await restart()
  await d.waitFor('//*[@data-testid="channel-list"]', 60_000)
  await backHome(d)

  await openFromHome(d, 'Movies', 'Movies')
  await d.click(categoryEntry('News'))
  await d.waitFor(`${tile('Movie 1.1')}//*[@aria-label="Locked"]`)
  await d.click(tile('Movie 1.1'))
  await d.waitFor(ui.heading('Parental PIN Required'))
  await enterPin(d)
  await d.waitFor(ui.heading('Movie 1.1'))
  await d.click(ui.button('Back'))
  await backHome(d)
}

/** Registers the flows above; `current()` gives the driver and the fake provider once started. */
export function vodFlowTests(current) {
  const dead = deadImageHosts()
  // Some of the panel's pictures on hosts that do not answer, before the catalogue is read.
  const pointPicturesAtDeadHosts = ({ ctx }) => {
    const { vodStreams, series } = ctx.xtream.catalogue
    const picture = (list, name) => list.find((item) => item.name === name)
    picture(vodStreams, 'Movie 1.2').stream_icon = `${dead.closed}/poster.jpg`
    picture(vodStreams, 'Movie 1.3').stream_icon = `${dead.silent}/poster.jpg`
    picture(series, 'Series 1.1').cover = `${dead.closed}/cover.jpg`
    picture(series, 'Series 1.3').cover = `${dead.silent}/cover.jpg`
  }
  const step = (name, flow) => test(name, () => flow(current()))
  step('an Xtream Codes account logs in', ({ d, provider }) => {
    pointPicturesAtDeadHosts(provider)
    return logIn(d, provider)
  })
  step('a poster or cover whose host does not answer shows as an absent one', ({ d }) =>
    deadPicturesShowThePlaceholder(d),
  )
  step('movies filter, search and sort; a played movie comes back with its resume bar', ({ d }) =>
    browseAndResumeAMovie(d),
  )
  step('a series switches seasons, plays an episode and downloads another', ({ d }) => playAndDownloadEpisodes(d))
  step('Recently Added lists the newest titles first', ({ d }) => recentlyAddedListsTheNewest(d))
  step('a movie of a locked category asks for the PIN', ({ d, restart }) => lockedCategoryAsksForThePin(d, restart))
}
