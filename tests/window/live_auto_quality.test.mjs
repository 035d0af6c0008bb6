// "Auto" quality of a live channel in the real window: the relay climbs to the largest variant on a
// fast line and steps down when the line can no longer carry it, without the picture stopping; the
// Quality menu names the variant playing each time.
import assert from 'node:assert/strict'
import { after, before, test } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'
import { openPlaylists, load } from '../e2e/support/app_flows.mjs'
import { flowSession } from '../e2e/support/flow_session.mjs'
import { scratchFolder } from '../e2e/support/paths.mjs'
import { playsPast } from '../e2e/support/player_flows.mjs'
import { ui } from '../e2e/support/ui_driver.mjs'
import { makeAdaptiveMedia, SEGMENT_SECONDS, serveAdaptiveLive } from './support/adaptive_live.mjs'

const media = scratchFolder('window-live-auto-media')
let live
before(async () => {
  live = await serveAdaptiveLive(media.path, makeAdaptiveMedia(media.path))
})
const current = flowSession('window', 'window-live-auto')
after(async () => {
  await live?.close()
  media.remove()
})

// Runs in the page: the element's position and picture height.
function picture() {
  const video = document.querySelector('video')
  return video ? { time: video.currentTime, height: video.videoHeight, paused: video.paused } : null
}

const qualityItem = '//*[@role="menuitem"][.//span[normalize-space(.)="Quality"]]'

// The Quality item of the open options menu names the variant playing after its label.
async function qualityShown(d) {
  return (await d.text(qualityItem)).replace(/^Quality/, '').trim()
}

/**
 * Samples the element until `done(state, quality)` holds, at most `timeout` ms; returns the
 * longest time the position stood still meanwhile.
 */
async function watchUntil(d, done, timeout, what) {
  const end = Date.now() + timeout
  let last = await d.evaluate(picture)
  let movedAt = Date.now()
  let longestStill = 0
  let quality = ''
  while (Date.now() < end) {
    await sleep(200)
    const state = await d.evaluate(picture)
    quality = await qualityShown(d)
    if (state.time !== last.time) movedAt = Date.now()
    longestStill = Math.max(longestStill, Date.now() - movedAt)
    last = state
    if (done(state, quality)) return longestStill
  }
  assert.fail(`${what} within ${timeout} ms: the element shows ${JSON.stringify(last)}, the menu "${quality}"`)
}

test('Auto climbs to the largest variant on a fast line and steps down on a slow one', async () => {
  const { d, provider } = current()
  provider.ctx.playlists['adaptive.m3u'] = [
    '#EXTM3U',
    '#EXTINF:-1 group-title="Adaptive",Zulu Adaptive',
    `${live.url}/master.m3u8`,
  ].join('\n')
  await openPlaylists(d)
  await load(d, `${provider.url}/m3u/adaptive.m3u`)
  await d.waitFor('//*[@data-testid="now-playing"][normalize-space(.)="Zulu Adaptive"]')
  await playsPast(d, 0.5)
  // The options menu stays open: its Quality item follows the variant playing.
  await d.click(ui.button('More playback options'))
  await d.waitFor(qualityItem)

  await watchUntil(d, (state, quality) => state.height === 1080 && quality === '1080p', 40_000, 'no 1080p')
  assert.ok(live.segmentsSent()[2] > 0)

  // Below what the largest variant needs, above what the middle one does.
  live.throttle(2_600_000)
  const still = await watchUntil(
    d,
    (state, quality) => state.height < 1080 && quality === `${state.height}p`,
    60_000,
    'no step down',
  )
  // And on at the smaller picture for two segments more.
  const after = await watchUntil(
    d,
    (() => {
      const until = Date.now() + 2 * SEGMENT_SECONDS * 1000
      return () => Date.now() > until
    })(),
    3 * SEGMENT_SECONDS * 1000,
    'no time',
  )
  assert.ok(
    Math.max(still, after) <= SEGMENT_SECONDS * 1000,
    `the position stood still for ${Math.max(still, after)} ms`,
  )
  assert.equal((await d.evaluate(picture)).paused, false)
})
