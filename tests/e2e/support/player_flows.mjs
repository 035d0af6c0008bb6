// The player's main paths over real media (ffmpeg, served by the fake provider without CORS
// headers), written once over the driver of ui_driver.mjs for Chromium and the real window.
import assert from 'node:assert/strict'
import { symlinkSync, unlinkSync, writeFileSync } from 'node:fs'
import { availableParallelism } from 'node:os'
import { join } from 'node:path'
import { after, before, test } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'
import { backHome, goHome, load, openPlaylists } from './app_flows.mjs'
import { flowSession } from './flow_session.mjs'
import { loadMachine } from './machine_load.mjs'
import { scratchFolder } from './paths.mjs'
import { makeTestMedia } from './test_media.mjs'
import { ui } from './ui_driver.mjs'
import { logIn } from './vod_flows.mjs'

const nowPlaying = '//*[@data-testid="now-playing"]'

// Longer than any of the driver's own waits: a call still unanswered by then met a page that
// is stuck, or stopped answering altogether if a bare call gets no answer either.
const ANSWER_MS = 45_000
const PROBE_MS = 10_000

const silence = (ms) => new Promise((resolve) => setTimeout(resolve, ms, silence))

/** `call`'s result, or a failure that says whether the page still answers once it took ANSWER_MS. */
async function answering(d, call) {
  const result = await Promise.race([call, silence(ANSWER_MS)])
  if (result !== silence) return result
  const probe = await Promise.race([d.evaluate(() => true), silence(PROBE_MS)])
  assert.fail(
    probe === silence ? 'the page stopped answering' : `a step took over ${ANSWER_MS / 1000} s (the page answers)`,
  )
}

function playlist(base) {
  const entry = (name, path) => [`#EXTINF:-1 group-title="Player",${name}`, `${base}${path}`]
  return [
    '#EXTM3U',
    ...entry('Alpha Live', '/media/live/index.m3u8'),
    ...entry('Bravo Live', '/media/live/index.m3u8?channel=2'),
    ...entry('Charlie Missing', '/media/missing/index.m3u8'),
    ...entry('Delta Film', '/media/movie.mp4'),
    ...entry('Echo Series', '/media/vod/master.m3u8'),
  ].join('\n')
}

/** The start of what the page shows, for a failure to say why. */
const pageText = (d) => d.evaluate(() => document.body.innerText.replace(/\s+/g, ' ').slice(0, 400))

// Runs in the page: the element's position and whether it is paused.
function videoState() {
  const video = document.querySelector('video')
  return video ? { time: video.currentTime, paused: video.paused, src: video.currentSrc } : null
}

/** Waits until the page's video has played past `past` seconds (and still moves). */
export async function playsPast(d, past, timeout = 30_000) {
  const end = Date.now() + timeout
  let state
  while (Date.now() < end) {
    state = await d.evaluate(videoState)
    if (state && state.time > past) return state.time
    await sleep(250)
  }
  // What the page shows says why: a prompt, an error text or another screen.
  const shown = await pageText(d)
  assert.fail(`the video did not play past ${past} s: ${JSON.stringify(state)}; the page shows: ${shown}`)
}

// A channel by its name in the list (the first element that shows it: the list comes first).
const channel = (name) => `(${ui.text(name)})[1]`

async function select(d, name) {
  await d.click(channel(name))
  await d.waitFor(`${nowPlaying}[normalize-space(.)="${name}"]`)
}

// Runs in the page: whether the controls show the seek row (the time and the seek track).
function hasSeekRow() {
  return document.querySelector('[role="slider"][aria-label="Seek"]') !== null
}

/** A live HLS channel plays through hls.js and the host's loader; Next and Previous switch. */
async function livePlaysAndSwitches(d, provider) {
  await openPlaylists(d)
  await load(d, `${provider.url}/m3u/player.m3u`)
  await d.waitFor(`${nowPlaying}[normalize-space(.)="Alpha Live"]`)
  const first = await playsPast(d, 0.5)
  await playsPast(d, first + 1)
  assert.equal(await d.evaluate(hasSeekRow), false, 'a live channel shows a seek row')
  await d.click(ui.button('Next'))
  await d.waitFor(`${nowPlaying}[normalize-space(.)="Bravo Live"]`)
  await playsPast(d, 0.5)
  await d.click(ui.button('Prev'))
  await d.waitFor(`${nowPlaying}[normalize-space(.)="Alpha Live"]`)
  await playsPast(d, 0.5)
}

/**
 * A manifest that answers 404 shows its text after three reloads, spaced 1, 2 and 4 s; once the
 * stream exists, choosing the stopped channel again plays it.
 */
async function missingStreamAfterTheLadder(d, provider, mediaDir) {
  await select(d, 'Charlie Missing')
  await d.waitFor(ui.text('Reconnecting (attempt 1 of 3)...'))
  await d.waitFor(`${ui.alert}[normalize-space(.)="Stream not found (404)"]`, 30_000)
  const loads = provider.requests.filter((request) => request.path === '/media/missing/index.m3u8')
  assert.equal(loads.length, 4)
  const missing = join(mediaDir, 'missing')
  symlinkSync(join(mediaDir, 'live'), missing)
  try {
    await d.click(channel('Charlie Missing'))
    await playsPast(d, 0.5)
  } finally {
    unlinkSync(missing)
  }
}

/** An MP4 plays through the element itself, and a VOD HLS with variants plays through hls.js. */
async function fileAndVodPlay(d) {
  await select(d, 'Delta Film')
  await playsPast(d, 0.5)
  await select(d, 'Echo Series')
  await playsPast(d, 0.5)
  assert.equal(await d.evaluate(hasSeekRow), true, 'a VOD HLS shows no seek row')
}

// The subtitle file the host's open dialog answers with in test builds.
const SUBTITLE_FILE = 'shift.srt'

// Runs in the page: the texts the loaded file's track shows now, and its cue's start.
function fileCues(label) {
  const track = [...document.querySelector('video').textTracks].find((candidate) => candidate.label === label)
  return track
    ? { showing: [...(track.activeCues ?? [])].map((cue) => cue.text), start: track.cues?.[0]?.startTime }
    : null
}

// Runs in the page: the paused video moves to `time` seconds.
function seekTo(time) {
  const video = document.querySelector('video')
  video.pause()
  video.currentTime = time
}

/** At `time` the file's cue shows (or not), and it starts at `start`. */
async function cueAt(d, time, shown, start) {
  await d.evaluate(seekTo, time)
  const end = Date.now() + 10_000
  let cues
  while (Date.now() < end) {
    cues = await d.evaluate(fileCues, SUBTITLE_FILE)
    if (cues && cues.start === start && cues.showing.includes('Shifted line') === shown) return
    await sleep(250)
  }
  assert.fail(`at ${time} s the cue should ${shown ? '' : 'not '}show from ${start} s: ${JSON.stringify(cues)}`)
}

/** An SRT file chosen through the dialog shows its cue at its time. */
async function subtitleFileLoads(d, mediaDir) {
  writeFileSync(join(mediaDir, SUBTITLE_FILE), '1\r\n00:00:10,000 --> 00:00:12,000\r\nShifted line\r\n')
  await select(d, 'Echo Series')
  await playsPast(d, 0.5)
  await d.click(ui.button('Load subtitle file (.srt/.vtt)'))
  await d.waitFor(ui.button(`Remove subtitle file (${SUBTITLE_FILE})`))
  await cueAt(d, 9.5, false, 10)
  await cueAt(d, 10.5, true, 10)
}

/** The sync control of the subtitle menu moves the loaded file's cue and puts it back. */
async function subtitleFileShifts(d) {
  // The sync control sits in the subtitle menu once a subtitle track is on. Its choices are made
  // with the keyboard: WebKit's WebDriver moves the pointer without pointermove events, so the
  // menu takes a move from its Subtitles item into the submenu (open on its left, at the window's
  // edge) for one away from it and closes the submenu before the click lands.
  const subtitleMenu = '//*[@role="menuitem"][.//span[normalize-space(.)="Subtitles"]]'
  const later = ui.button('Subtitles later by 0.5s')
  await d.click(ui.button('More playback options'))
  await d.click(subtitleMenu)
  await d.press('//*[@role="menuitemradio"][normalize-space(.)="English subtitles"]', 'Enter')
  await d.click(ui.button('More playback options'))
  await d.click(subtitleMenu)
  await d.press(later, 'Enter')
  await d.press(later, 'Enter')
  await d.waitFor(ui.text('+1.0s'))
  await cueAt(d, 10.5, false, 11)
  await cueAt(d, 11.5, true, 11)
  await d.press(ui.button('Reset subtitle sync'), 'Enter')
  await cueAt(d, 10.5, true, 10)
}

// Runs in the page: every video's position, sound and source.
export function videoStates() {
  return [...document.querySelectorAll('video')].map((video) => ({
    time: video.currentTime,
    muted: video.muted,
    src: video.currentSrc,
  }))
}

// Runs in the page: a mouse movement over the picture, which shows the hidden controls.
function moveOverPicture() {
  document.querySelector('.video-container').dispatchEvent(new MouseEvent('mousemove', { bubbles: true }))
}

// Runs in the page: whether the player's frame is in fullscreen.
function frameInFullscreen() {
  return document.fullscreenElement?.classList.contains('video-container') ?? false
}

/** Whether the frame reaches fullscreen (`on`) or leaves it within `timeout` ms. */
async function becomesFullscreen(d, on, timeout) {
  const end = Date.now() + timeout
  while ((await d.evaluate(frameInFullscreen)) !== on) {
    if (Date.now() > end) return false
    await sleep(100)
  }
  return true
}

/** Clicks `button` until the frame is in fullscreen (or out of it), then shows the controls again. */
async function toggleFullscreen(d, button, on) {
  // WebKit lets a click ask for fullscreen only for a moment after it happened: on a loaded
  // machine the page may handle it too late, and the click does nothing, as it would for a
  // user, who clicks again. A window manager under load may also take longer than the controls
  // stay shown, so they are shown again afterwards.
  for (let tries = 0; tries < 3; tries++) {
    await d.evaluate(moveOverPicture)
    await d.click(ui.button(button))
    if (await becomesFullscreen(d, on, 10_000)) {
      await d.evaluate(moveOverPicture)
      return
    }
  }
  assert.fail(`the frame did not ${on ? 'enter' : 'leave'} fullscreen`)
}

/** The overlay's fullscreen button puts the frame with its controls into fullscreen and back. */
async function fullscreenOnAndOff(d) {
  await select(d, 'Alpha Live')
  await playsPast(d, 0.5)
  await toggleFullscreen(d, 'Fullscreen', true)
  await toggleFullscreen(d, 'Exit fullscreen', false)
  await d.waitFor(ui.button('Fullscreen'))
}

/** Two tiles play at once; activating the other tile swaps the sound without reloading. */
async function multiviewSwapsSound(d) {
  await backHome(d)
  await d.click(ui.buttonStarting('Multiview'))
  await d.waitFor(ui.heading('Multiview'))
  await d.click(ui.button('Dismiss'))
  await d.click(channel('Alpha Live'))
  await d.waitFor(ui.button('Focus Alpha Live'))
  await d.click(`(${ui.button('Empty tile — pick a channel from the list')})[3]`)
  await d.click(channel('Bravo Live'))
  await d.waitFor(ui.button('Focus Bravo Live'))
  const playing = async () => {
    const end = Date.now() + 30_000
    let states
    while (Date.now() < end) {
      states = await d.evaluate(videoStates)
      if (states.length === 2 && states.every((state) => state.time > 1)) return states
      await sleep(250)
    }
    assert.fail(`the tiles did not both play: ${JSON.stringify(states)}`)
  }
  const before = await playing()
  assert.deepEqual(
    before.map((state) => state.muted),
    [true, false],
  )
  await d.click(ui.button('Focus Alpha Live'))
  await sleep(500)
  const after = await d.evaluate(videoStates)
  assert.deepEqual(
    after.map((state) => state.muted),
    [false, true],
  )
  assert.deepEqual(
    after.map((state) => state.src),
    before.map((state) => state.src),
  )
  for (const [index, state] of after.entries()) assert.ok(state.time >= before[index].time, 'a tile restarted')
  await d.click(ui.button('Back to Home'))
  await d.waitFor(ui.buttonStarting('Settings'))
}

// Runs in the page: the stored resume positions of the active profile, by item id.
function storedPositions() {
  const key = Object.keys(localStorage).find((name) => name.endsWith(':vodProgress'))
  const entries = key ? JSON.parse(localStorage.getItem(key)) : {}
  return Object.fromEntries(Object.entries(entries).map(([id, entry]) => [id, entry.position]))
}

/** Opens the movie `name` from Movies, plays it, leaves it at 0:20 and is back on its details. */
async function leaveMovieAt20(d, name) {
  await d.click(ui.buttonStarting('Movies'))
  await d.click(`//*[@data-testid="poster-grid"]//button[@aria-label="${name}"]`)
  // The detail lines push the buttons down when they arrive: Play is clicked where it stays.
  await d.waitFor(ui.text('Director: C'))
  await d.click(ui.button('Play'))
  await playsPast(d, 0.5)
  await d.evaluate(() => (document.querySelector('video').currentTime = 20))
  await playsPast(d, 20.5)
  await d.click(ui.button('Back'))
  await d.waitFor(ui.buttonStarting('Resume at 0:2'))
}

// Runs in the page: the first position the player's new source moves past 0 at, looked at
// often enough to see an opening played before a later jump.
async function firstPosition() {
  const end = Date.now() + 30_000
  while (Date.now() < end) {
    const video = document.querySelector('video')
    if (video?.currentSrc && video.currentTime > 0) return video.currentTime
    await new Promise((resolve) => setTimeout(resolve, 20))
  }
  return null
}

/** Resume is pressed: the title plays from its stored position, never from its opening first. */
async function resumesAt20(d) {
  await d.click(ui.buttonStarting('Resume at 0:2'))
  const resumedAt = await d.evaluate(firstPosition)
  assert.ok(resumedAt >= 19, `the title did not resume: it plays at ${resumedAt} s`)
  await d.click(ui.button('Back'))
  await d.waitFor(ui.buttonStarting('Resume at'))
  await d.click(ui.button('Back'))
  await backHome(d)
}

// The sessions whose page has logged in to their fake account.
const loggedInTo = new WeakSet()

async function loggedIn(d, provider) {
  if (loggedInTo.has(provider)) return
  await logIn(d, provider)
  loggedInTo.add(provider)
}

/** A movie left at 0:20 stores its position on Back and resumes there. */
async function movieResumes(d, provider) {
  await loggedIn(d, provider)
  await leaveMovieAt20(d, 'Movie 1.2')
  const [position] = Object.values(await d.evaluate(storedPositions))
  assert.ok(position >= 20 && position < 30, `stored ${position}`)
  await resumesAt20(d)
}

// Runs in the page: resolves at the first position update of the player's new source (the
// moment the engine could first report a position).
async function firstTimeUpdate() {
  const end = Date.now() + 20_000
  let video = null
  while (Date.now() < end && !(video = document.querySelector('video'))?.currentSrc) {
    await new Promise((resolve) => setTimeout(resolve, 10))
  }
  await new Promise((resolve) => {
    video?.addEventListener('timeupdate', resolve, { once: true })
    setTimeout(resolve, Math.max(0, end - Date.now()))
  })
}

/** The movie `name` of the fake account streams as the VOD HLS (two variants, two sound tracks). */
function vodHls(provider, name) {
  const { catalogue } = provider.ctx.xtream
  const movie = catalogue.vodStreams.find((entry) => entry.name === name)
  movie.container_extension = 'm3u8'
  catalogue.vodInfo[String(movie.stream_id)].movie_data.container_extension = 'm3u8'
}

/**
 * A VOD HLS title (after 'resume', with the account logged in) resumes at its stored position;
 * left at its first position update, before its resume seek could land, it keeps that position.
 */
async function hlsTitleResumes(d, provider) {
  vodHls(provider, 'Movie 1.3')
  await leaveMovieAt20(d, 'Movie 1.3')
  await d.click(ui.buttonStarting('Resume at 0:2'))
  await d.evaluate(firstTimeUpdate)
  await d.click(ui.button('Back'))
  await d.waitFor(ui.buttonStarting('Resume at 0:2'))
  await resumesAt20(d)
}

// Runs in the page: from the moment the player has its new source, seeks it to each of
// `positions` in turn, one every 100 ms, as a user dragging the seek bar about at once does;
// then pauses it and seeks to `last`. With `land`, waits until the element is there. Says what
// it saw.
async function seekAboutAtStart({ positions, last, land }) {
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms))
  let end = Date.now() + 15_000
  let video = null
  while (Date.now() < end && !(video = document.querySelector('video'))?.currentSrc) await pause(10)
  if (!video?.currentSrc) return 'the player got no source'
  for (const position of positions) {
    video.currentTime = position
    await pause(100)
  }
  video.pause()
  video.currentTime = last
  end = Date.now() + 15_000
  while (land && Date.now() < end) {
    if (!video.seeking && Math.abs(video.currentTime - last) < 0.5) return 'landed'
    await pause(50)
  }
  return land ? `did not land: at ${video.currentTime}` : 'left'
}

/** The Resume button's text, or a failure that says what the page shows instead. */
async function resumeButtonText(d) {
  try {
    return await d.text(ui.buttonStarting('Resume at'))
  } catch (error) {
    const shown = await pageText(d)
    assert.fail(`no Resume button (${error.message.split('\n')[0]}); the page shows: ${shown}`)
  }
}

// Back and forth across the 40 s title, far enough apart that most seeks leave what is buffered.
const SEEKS_AT_START = Array.from({ length: 40 }, (_, i) => (i % 2 ? 34 - (i % 7) : 2 + (i % 9)))

/**
 * A resumed VOD HLS title seeked back and forth from its first moment, on a machine loaded to
 * its core count: the window keeps answering, and the title stores the position of the last
 * seek, whether it was left at once or once it got there.
 */
async function seeksAtStartKeepTheWindowAndThePosition(d, provider) {
  await goHome(d)
  await loggedIn(d, provider)
  vodHls(provider, 'Movie 1.4')
  await leaveMovieAt20(d, 'Movie 1.4')
  const lasts = [7, 16, 9, 11, 7, 16, 9, 11]
  const rounds = []
  const stopLoad = loadMachine(availableParallelism())
  try {
    for (const [round, last] of lasts.entries()) {
      await d.click(ui.buttonStarting('Resume at'))
      const land = round % 2 === 1
      const seen = await answering(d, d.evaluate(seekAboutAtStart, { positions: SEEKS_AT_START, last, land }))
      await d.click(ui.button('Back'))
      rounds.push(`${seen}, ${await answering(d, resumeButtonText(d))}`)
    }
  } finally {
    stopLoad()
  }
  assert.deepEqual(
    rounds,
    lasts.map((last, round) => `${round % 2 ? 'landed' : 'left'}, Resume at 0:${String(last).padStart(2, '0')}`),
  )
  await d.click(ui.button('Back'))
  await backHome(d)
}

/** An episode near its end shows the Up Next card and then plays the next episode. */
async function episodeAdvancesAtTheEnd(d) {
  await d.click(ui.buttonStarting('Series'))
  await d.click('//*[@data-testid="poster-grid"]//button[@aria-label="Series 1.2"]')
  await d.click('//*[@role="button"][@aria-label="E1 — Series 1.2 S1E1"]')
  await d.waitFor(ui.heading('Series 1.2 S1E1'))
  await d.waitFor(ui.button('Next'))
  await playsPast(d, 0.5)
  await d.evaluate(() => (document.querySelector('video').currentTime = document.querySelector('video').duration - 4))
  await d.waitFor(ui.text('Up Next'))
  await d.waitFor(ui.heading('Series 1.2 S1E2'), 30_000)
  await playsPast(d, 0.5)
  await d.click(ui.button('Back'))
  await d.waitFor(ui.heading('Series 1.2'))
  await d.click(ui.button('Back'))
  await backHome(d)
}

const FLOWS = {
  live: ['a live channel plays; Next and Previous switch', ({ d, provider }) => livePlaysAndSwitches(d, provider)],
  missing: [
    'a missing stream shows its text after the reconnection ladder, and plays when chosen again once it exists',
    ({ d, provider, media }) => missingStreamAfterTheLadder(d, provider, media),
  ],
  fullscreen: ['fullscreen on and off', ({ d }) => fullscreenOnAndOff(d)],
  files: ['an MP4 file and a VOD HLS play', ({ d }) => fileAndVodPlay(d)],
  subtitles: ['a subtitle file loads and shows its cue at its time', ({ d, media }) => subtitleFileLoads(d, media)],
  'subtitle-sync': ['the subtitle sync control shifts the loaded cue', ({ d }) => subtitleFileShifts(d)],
  multiview: ['multiview fills two tiles and swaps the sound without reloading', ({ d }) => multiviewSwapsSound(d)],
  resume: [
    'a movie resumes at its stored position and stores a new one on Back',
    ({ d, provider }) => movieResumes(d, provider),
  ],
  'hls-resume': [
    'a VOD HLS title resumes at its stored position, also when left before the seek landed',
    ({ d, provider }) => hlsTitleResumes(d, provider),
  ],
  episodes: ['an episode row plays the next episode at the end', ({ d }) => episodeAdvancesAtTheEnd(d)],
  'hls-seeks': [
    'a resumed VOD HLS title seeked about from its first moment on a loaded machine keeps answering and stores the last seek',
    ({ d, provider }) => seeksAtStartKeepTheWindowAndThePosition(d, provider),
  ],
}

/**
 * Registers the named flows (keys of FLOWS, in order) for one session; the media is made by
 * ffmpeg and served by the fake provider. `known` names flows that run and report a known fault
 * without failing the run (node's `todo`), each with the fault.
 */
export function playerFlowTests(where, name, flows = Object.keys(FLOWS), known = {}) {
  const media = scratchFolder(`${name}-media`)
  // Node may run a file's before hooks side by side: each step waits for the media itself.
  let made
  before(() => {
    made = makeTestMedia(media.path)
  })
  const current = flowSession(where, name, { mediaDir: media.path }, async () => ({
    SHELL_TEST_DIALOG_FILE: join(media.path, SUBTITLE_FILE),
  }))
  after(async () => {
    ;(await made)()
    media.remove()
  })
  const step = (title, flow, options = {}) =>
    test(title, options, async () => {
      await made
      const { d, provider } = current()
      provider.ctx.playlists['player.m3u'] = playlist(provider.url)
      await flow({ d, provider, media: media.path })
    })
  for (const key of flows) step(...FLOWS[key], known[key] ? { todo: known[key] } : {})
}
