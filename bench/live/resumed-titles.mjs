// Resumed HLS titles for the live-starts benchmark: a movie of the fake Xtream account plays a
// VOD HLS (two variants, two sound tracks), is left at 0:12, and is resumed again and again.
// Every other time it is left at once after Resume, before the seek could land: the stored
// position must survive that too.
import { mkdirSync } from 'node:fs'
import { setTimeout as sleep } from 'node:timers/promises'
import { makeTestMedia } from '../../tests/e2e/support/test_media.mjs'
import { backHome } from '../../tests/e2e/support/app_flows.mjs'
import { ui } from '../../tests/e2e/support/ui_driver.mjs'
import { logIn, openFromHome } from '../../tests/e2e/support/vod_flows.mjs'
import { startFakeProvider } from '../../tests/fake-provider/server.mjs'

const POSITION = 12
const RESUME = ui.button('Resume at 0:12')
const MOVIE = '//*[@data-testid="poster-grid"]//button[@aria-label="Movie 1.1"]'

// Runs in the page: the player's position once it has moved on from where it is now.
async function positionAfterStart() {
  const end = Date.now() + 30_000
  let first = null
  while (Date.now() < end) {
    // Asked anew each time: the player may put its element in place after the first look.
    const video = document.querySelector('video')
    if (video && video.readyState >= 2 && !video.paused) {
      first ??= video.currentTime
      if (video.currentTime > first + 0.5) return first
    }
    await new Promise((resolve) => setTimeout(resolve, 100))
  }
  return null
}

// Runs in the page: pauses the player at `time` once it has seeked there.
async function pauseAt(time) {
  const video = document.querySelector('video')
  video.pause()
  const seeked = new Promise((resolve) => video.addEventListener('seeked', resolve, { once: true }))
  video.currentTime = time
  await seeked
}

/** An Xtream account whose movies are VOD HLS; `prepare(d)` logs the program in. */
export async function startVodProvider(mediaDir) {
  mkdirSync(mediaDir, { recursive: true })
  await makeTestMedia(mediaDir, { live: false })
  const provider = await startFakeProvider({ mediaDir })
  const { catalogue } = provider.ctx.xtream
  for (const movie of catalogue.vodStreams) movie.container_extension = 'm3u8'
  for (const info of Object.values(catalogue.vodInfo)) info.movie_data.container_extension = 'm3u8'
  return { provider, prepare: (d) => logIn(d, provider) }
}

/** One resume: whether it landed at 0:12 (or, left at once, kept 0:12). */
export async function resumeOnce({ d, run }, index) {
  await openFromHome(d, 'Movies', 'Movies')
  await d.click(MOVIE)
  await d.waitFor(ui.heading('Movie 1.1'))
  const stored = await run(() =>
    [...document.querySelectorAll('button')].some((b) => b.textContent.includes('Resume at')),
  )
  if (!stored) {
    await d.click(ui.button('Play'))
    await d.waitFor('//video')
    if ((await run(positionAfterStart)) === null) return false
    await run(pauseAt, POSITION)
    await d.click(ui.button('Back'))
    await d.waitFor(RESUME)
  }
  await d.click(RESUME)
  let landed
  if (index % 2 === 1) {
    await sleep(200)
    landed = true
  } else {
    const start = await run(positionAfterStart)
    landed = start !== null && Math.abs(start - POSITION) < 2
    await run(pauseAt, POSITION)
  }
  await d.click(ui.button('Back'))
  const kept = await d.waitFor(RESUME, 10_000).then(
    () => true,
    () => false,
  )
  await d.click(ui.button('Back'))
  await backHome(d)
  return landed && kept
}
