// Live starts in the real window (WebKitGTK under Xvfb) on a machine loaded to its core count:
// the reported freeze's own recipe (two live channels from a plain `python3 -m http.server`,
// the list loaded while ffmpeg has written two or three segments), then live starts and channel
// switches across stream variants (360p/720p/1080p; GOP 1, 2 and 4 s; segments of 2, 6 and 10 s;
// with and without sound; a keep-alive server and `python3 -m http.server`; started as soon as
// the first segment is listed or on a full window), multiview starts with four tiles, and
// resumed HLS titles. Every page call is time-boxed: a page that does not answer is counted as
// frozen, its program killed and opened anew. A start counts as playing when the element's
// position moves on by a second, on a source the element did not play before the click unless
// the channel clicked was the player's already (a list starts its first channel as it loads).
// Run: node bench/live-starts.bench.mjs [starts] [multiview] [resumes] [recipe]   (defaults 100 20 20 9)
// LIVE_STARTS_BINARY=<program> measures another build of the program (an earlier one, say).
import { availableParallelism } from 'node:os'
import { join } from 'node:path'
import { writeFileSync } from 'node:fs'
import { setTimeout as sleep } from 'node:timers/promises'
import { backHome, load, openPlaylists } from '../tests/e2e/support/app_flows.mjs'
import { scratchFolder } from '../tests/e2e/support/paths.mjs'
import { ui } from '../tests/e2e/support/ui_driver.mjs'
import { openWindowProgram } from './page/page-sessions.mjs'
import { serveFolder } from './page/support.mjs'
import { loadMachine } from '../tests/e2e/support/machine_load.mjs'
import { startLiveStream, startPythonServer, waitForSegments } from './live/live-streams.mjs'
import { resumeOnce, startVodProvider } from './live/resumed-titles.mjs'

const [STARTS, MULTIVIEW, RESUMES, RECIPE] = [2, 3, 4, 5].map((at, i) =>
  Number(process.argv[at] ?? [100, 20, 20, 9][i]),
)
const BINARY = process.env.LIVE_STARTS_BINARY
// A step gets longer than the driver's own waits (20 s); then the page must answer a bare probe.
const STEP_TIME_BOX_MS = 30_000
const PROBE_TIME_BOX_MS = 10_000
const PLAY_TIME_BOX_MS = 40_000

class Frozen extends Error {}

const timeout = (ms) => sleep(ms).then(() => timeout)

/**
 * `call` of `session`, time-boxed: a call that outlasts its box fails; with Frozen when the page
 * does not answer a bare probe either (a page that answers only failed the step).
 */
const boxedIn =
  (session) =>
  (call) =>
  async (...args) => {
    const result = await Promise.race([call(...args), timeout(STEP_TIME_BOX_MS)])
    if (result !== timeout) return result
    const probe = await Promise.race([session.run(() => true), timeout(PROBE_TIME_BOX_MS)])
    if (probe === timeout) throw new Frozen('the page stopped answering')
    throw new Error(`a step took over ${STEP_TIME_BOX_MS / 1000} s`)
  }

const boxedDriver = (session) =>
  Object.fromEntries(Object.entries(session.program.driver).map(([key, call]) => [key, boxedIn(session)(call)]))

// Runs in the page: every video's position and source.
function videos() {
  return [...document.querySelectorAll('video')].map((video) => ({ time: video.currentTime, src: video.currentSrc }))
}

// Runs in the page: the name of the channel the player holds.
function nowPlaying() {
  return document.querySelector('[data-testid="now-playing"]')?.textContent ?? null
}

/** Waits until `count` videos (not on the sources of `before`) each move on by a second. */
async function advancing(run, count, before = []) {
  const end = Date.now() + PLAY_TIME_BOX_MS
  let first = null
  let last = []
  while (Date.now() < end) {
    last = await run(videos)
    const fresh = last.length === count && last.every((v, i) => v.src && v.src !== before[i]?.src)
    if (fresh) {
      first ??= last
      if (last.every((v, i) => v.src === first[i].src && v.time >= first[i].time + 1)) return true
      if (last.some((v, i) => v.src !== first[i].src)) first = last
    }
    await sleep(250)
  }
  return false
}

// Ready once the list shows its rows: the Live TV screen it opens would otherwise come up over
// whatever the next step opened.
const loadList = (url) => async (d) => {
  await openPlaylists(d)
  await load(d, url)
  await d.waitFor('//*[@data-row="channel"]', 60_000)
}

/** A program in the real window made ready by `prepare(d)`; `open()` again after a freeze. */
function programWith(name, prepare) {
  let session = null
  const counts = { frozen: 0 }
  return {
    counts,
    async open() {
      session = await openWindowProgram(name, BINARY)
      const d = boxedDriver(session)
      await prepare(d)
      return { d, run: boxedIn(session)(session.run) }
    },
    async close(frozen = false) {
      if (frozen) counts.frozen++
      await session?.close({ hung: frozen })
      session = null
    },
  }
}

/**
 * Runs `attempt({ d, run }, index)` `times` times in one program; a freeze is counted, the
 * program killed and opened anew. Returns the counts of plays, fails (an attempt that says so
 * or a step that failed) and freezes.
 */
async function repeat(name, prepare, times, attempt) {
  const program = programWith(name, prepare)
  const counts = { playing: 0, notPlaying: 0 }
  let page = null
  for (let index = 0; index < times; index++) {
    try {
      page ??= await program.open()
      if (await attempt(page, index)) counts.playing++
      else counts.notPlaying++
    } catch (error) {
      // A frozen page is killed; after a failed step the program is opened anew as well.
      const frozen = error instanceof Frozen
      if (!frozen) {
        counts.notPlaying++
        console.log(`  ${name} ${index + 1} failed: ${error.message.split('\n')[0]}`)
      }
      await program.close(frozen)
      page = null
    }
    if ((index + 1) % 10 === 0)
      console.log(`  ${name}: ${index + 1} of ${times}: ${JSON.stringify(counts)}, frozen ${program.counts.frozen}`)
  }
  await program.close()
  return { ...counts, frozen: program.counts.frozen }
}

const channel = (name) => `(${ui.text(name)})[1]`

// The reported recipe: two channels, each `-g 50 -hls_time 2 -hls_list_size 5`, from a plain
// python server; the list loads when two segments are listed, and its first channel starts.
// Each start is a fresh program, as a user's first start is.
async function recipe(root, times) {
  const python = await startPythonServer(root)
  writeFileSync(
    join(root, 'recipe.m3u'),
    [
      '#EXTM3U',
      '#EXTINF:-1,Recipe One',
      `${python.url}/r1/index.m3u8`,
      '#EXTINF:-1,Recipe Two',
      `${python.url}/r2/index.m3u8`,
    ].join('\n'),
  )
  const counts = { playing: 0, notPlaying: 0, frozen: 0 }
  try {
    for (let index = 0; index < times; index++) {
      const session = await openWindowProgram('bench-live-recipe', BINARY)
      const d = boxedDriver(session)
      const stops = ['r1', 'r2'].map((dir) => startLiveStream(join(root, dir), { size: '360p', gop: 2, segment: 2 }))
      let frozen = false
      try {
        await openPlaylists(d)
        await waitForSegments(join(root, 'r1'), 2)
        await load(d, `${python.url}/recipe.m3u`)
        counts[(await advancing(boxedIn(session)(session.run), 1)) ? 'playing' : 'notPlaying']++
      } catch (error) {
        if (error instanceof Frozen) {
          frozen = true
          counts.frozen++
        } else {
          console.log(`  recipe start ${index + 1} failed: ${error.message.split('\n')[0]}`)
          counts.notPlaying++
        }
      } finally {
        console.log(`  recipe start ${index + 1}: ${JSON.stringify(counts)}`)
        await session.close({ hung: frozen })
        await Promise.all(stops.map((stop) => stop()))
      }
    }
  } finally {
    python.close()
  }
  return counts
}

// The variants, in an order that pairs each dimension with the others: start i plays
// SIZE[i % 3], GOP[⌊i/3⌋ % 3], SEGMENT[⌊i/9⌋ % 3], sound unless ⌊i/27⌋ is odd, from the
// keep-alive server on even i, and on a full window when ⌊i/2⌋ is odd.
const SIZES = ['360p', '720p', '1080p']
const GOPS = [1, 2, 4]
const SEGMENTS = [2, 6, 10]
const LIST_SIZE = 5
const variantOf = (i) => ({
  size: SIZES[i % 3],
  gop: GOPS[Math.floor(i / 3) % 3],
  segment: SEGMENTS[Math.floor(i / 9) % 3],
  audio: Math.floor(i / 27) % 2 === 0,
  server: i % 2 === 0 ? 'keep' : 'plain',
  full: Math.floor(i / 2) % 2 === 1,
})
// Three folders take turns: one plays, the next warms up for a full-window start.
const SLOTS = ['s0', 's1', 's2']
const slotName = (slot, server) => `Slot ${slot} ${server === 'keep' ? 'Keep' : 'Plain'}`

async function liveStarts(root, times) {
  const keep = await serveFolder(root) // Node's server keeps connections alive
  const python = await startPythonServer(root)
  const base = { keep: keep.origin, plain: python.url }
  writeFileSync(
    join(root, 'starts.m3u'),
    [
      '#EXTM3U',
      ...SLOTS.flatMap((slot) =>
        ['keep', 'plain'].flatMap((server) => [
          `#EXTINF:-1,${slotName(slot, server)}`,
          `${base[server]}/${slot}/index.m3u8`,
        ]),
      ),
    ].join('\n'),
  )
  const stops = new Map()
  const restart = async (slot, variant) => {
    await stops.get(slot)?.()
    stops.set(slot, startLiveStream(join(root, slot), { ...variant, listSize: LIST_SIZE }))
  }
  const byKind = {}
  try {
    const result = await repeat(
      'bench-live-starts',
      loadList(`${keep.origin}/starts.m3u`),
      times,
      async ({ d, run }, i) => {
        const variant = variantOf(i)
        const slot = SLOTS[i % 3]
        if (!variant.full || !stops.has(slot)) await restart(slot, variant)
        const next = variantOf(i + 1)
        if (next.full) await restart(SLOTS[(i + 1) % 3], next)
        await waitForSegments(join(root, slot), variant.full ? LIST_SIZE : 1)
        if (!variant.full) await sleep(Math.random() * 1000)
        const name = slotName(slot, variant.server)
        // A click on the player's own channel starts nothing anew: what it plays already counts.
        const before = (await run(nowPlaying)) === name ? [] : await run(videos)
        await d.click(channel(name))
        const played = await advancing(run, 1, before)
        const kind = `${variant.size} GOP ${variant.gop} s, ${variant.segment} s segments${variant.audio ? '' : ', no sound'}`
        byKind[kind] ??= { played: 0, failed: 0 }
        byKind[kind][played ? 'played' : 'failed']++
        await stops.get(SLOTS[(i + 2) % 3])?.()
        stops.delete(SLOTS[(i + 2) % 3])
        return played
      },
    )
    return {
      ...result,
      failedKinds: Object.entries(byKind)
        .filter(([, c]) => c.failed)
        .map(([k, c]) => `${k}: ${c.failed}`),
    }
  } finally {
    await Promise.all([...stops.values()].map((stop) => stop()))
    keep.close()
    python.close()
  }
}

const TILES = ['Tile One', 'Tile Two', 'Tile Three', 'Tile Four']

async function multiview(root, times) {
  const python = await startPythonServer(root)
  writeFileSync(
    join(root, 'tiles.m3u'),
    ['#EXTM3U', ...TILES.flatMap((name, i) => [`#EXTINF:-1,${name}`, `${python.url}/t${i}/index.m3u8`])].join('\n'),
  )
  const stops = TILES.map((_, i) =>
    startLiveStream(join(root, `t${i}`), { size: i % 2 ? '720p' : '360p', gop: 2, segment: 2 + 2 * (i % 2) }),
  )
  try {
    await Promise.all(TILES.map((_, i) => waitForSegments(join(root, `t${i}`), 1)))
    return await repeat('bench-live-multiview', loadList(`${python.url}/tiles.m3u`), times, async ({ d, run }) => {
      if (!(await run(() => document.querySelector('nav[aria-label="Home"]') !== null))) await backHome(d)
      await d.click(ui.buttonStarting('Multiview'))
      await d.waitFor(ui.heading('Multiview'))
      const dismiss = await run(() => [...document.querySelectorAll('button')].some((b) => b.textContent === 'Dismiss'))
      if (dismiss) await d.click(ui.button('Dismiss'))
      for (const [index, name] of TILES.entries()) {
        if (index > 0) await d.click(`(${ui.button('Empty tile — pick a channel from the list')})[1]`)
        await d.click(channel(name))
        await d.waitFor(ui.button(`Focus ${name}`))
      }
      const played = await advancing(run, TILES.length)
      await backHome(d)
      return played
    })
  } finally {
    await Promise.all(stops.map((stop) => stop()))
    python.close()
  }
}

const media = scratchFolder('bench-live-starts')
const cores = availableParallelism()
const stopLoad = loadMachine(cores)
const show = (name, { playing, notPlaying, frozen }, total) =>
  console.log(`${name}: ${total} starts, playing ${playing}, not playing ${notPlaying}, frozen pages ${frozen}`)
try {
  console.log(
    `Live starts benchmark (real window${BINARY ? `, program ${BINARY}` : ''}), ${cores} busy processes loading the machine (${cores} cores)`,
  )
  if (RECIPE)
    show('the reported recipe (list loaded at 2 segments, python server)', await recipe(media.path, RECIPE), RECIPE)
  if (STARTS) {
    const starts = await liveStarts(media.path, STARTS)
    show('live starts and channel switches across variants', starts, STARTS)
    if (starts.failedKinds.length) console.log(`  not playing by variant: ${starts.failedKinds.join('; ')}`)
  }
  if (MULTIVIEW) show('multiview, four tiles', await multiview(media.path, MULTIVIEW), MULTIVIEW)
  if (RESUMES) {
    const { provider, prepare } = await startVodProvider(join(media.path, 'vod-titles'))
    try {
      show(
        'resumed HLS titles (landed at 0:12, or left at once and kept it)',
        await repeat('bench-live-resume', prepare, RESUMES, resumeOnce),
        RESUMES,
      )
    } finally {
      await provider.close()
    }
  }
} finally {
  stopLoad()
  media.remove()
}
