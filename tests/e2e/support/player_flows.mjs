// The player's main paths over real media (ffmpeg, served by the fake provider without CORS
// headers), written once over the driver of ui_driver.mjs for Chromium and the real window.
import assert from 'node:assert/strict'
import { after, before, test } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'
import { backHome, load, openPlaylists } from './app_flows.mjs'
import { flowSession } from './flow_session.mjs'
import { scratchFolder } from './paths.mjs'
import { makeTestMedia } from './test_media.mjs'
import { ui } from './ui_driver.mjs'

const nowPlaying = '//*[@data-testid="now-playing"]'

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

// Runs in the page: the element's position and whether it is paused.
function videoState() {
  const video = document.querySelector('video')
  return video ? { time: video.currentTime, paused: video.paused, src: video.currentSrc } : null
}

/** Waits until the page's video has played past `past` seconds (and still moves). */
async function playsPast(d, past, timeout = 30_000) {
  const end = Date.now() + timeout
  let state
  while (Date.now() < end) {
    state = await d.evaluate(videoState)
    if (state && state.time > past) return state.time
    await sleep(250)
  }
  assert.fail(`the video did not play past ${past} s: ${JSON.stringify(state)}`)
}

async function select(d, name) {
  await d.click(ui.button(name))
  await d.waitFor(`${nowPlaying}[normalize-space(.)="${name}"]`)
}

/** A live HLS channel plays through hls.js and the host's loader; Next and Previous switch. */
async function livePlaysAndSwitches(d, provider) {
  await openPlaylists(d)
  await load(d, `${provider.url}/m3u/player.m3u`)
  await d.waitFor(`${nowPlaying}[normalize-space(.)="Alpha Live"]`)
  const first = await playsPast(d, 0.5)
  await playsPast(d, first + 1)
  await d.click(ui.button('Next'))
  await d.waitFor(`${nowPlaying}[normalize-space(.)="Bravo Live"]`)
  await playsPast(d, 0.5)
  await d.click(ui.button('Previous'))
  await d.waitFor(`${nowPlaying}[normalize-space(.)="Alpha Live"]`)
  await playsPast(d, 0.5)
}

/** A manifest that answers 404 shows its text after three reloads, spaced 1, 2 and 4 s. */
async function missingStreamAfterTheLadder(d, provider) {
  await select(d, 'Charlie Missing')
  await d.waitFor(ui.text('Reconnecting (attempt 1 of 3)...'))
  await d.waitFor(`${ui.alert}[normalize-space(.)="Stream not found (404)"]`, 30_000)
  const loads = provider.requests.filter((request) => request.path === '/media/missing/index.m3u8')
  assert.equal(loads.length, 4)
}

/** An MP4 plays through the element itself, and a VOD HLS with variants plays through hls.js. */
async function fileAndVodPlay(d) {
  await select(d, 'Delta Film')
  await playsPast(d, 0.5)
  await select(d, 'Echo Series')
  await playsPast(d, 0.5)
  await backHome(d)
}

/** The player's flows; the media is made before the page starts and served by the fake provider. */
export function playerFlowTests(where, name) {
  const media = scratchFolder(`${name}-media`)
  let stopLive = () => {}
  before(async () => {
    stopLive = await makeTestMedia(media.path)
  })
  const current = flowSession(where, name, { mediaDir: media.path })
  before(() => {
    const { provider } = current()
    provider.ctx.playlists['player.m3u'] = playlist(provider.url)
  })
  after(() => {
    stopLive()
    media.remove()
  })
  const step = (title, flow) => test(title, () => flow(current()))
  step('a live channel plays; Next and Previous switch', ({ d, provider }) => livePlaysAndSwitches(d, provider))
  step('a missing stream shows its text after the reconnection ladder', ({ d, provider }) =>
    missingStreamAfterTheLadder(d, provider),
  )
  step('an MP4 file and a VOD HLS play', ({ d }) => fileAndVodPlay(d))
}
