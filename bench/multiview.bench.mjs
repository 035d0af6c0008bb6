// Multiview in the real window (WebKitGTK under Xvfb): four live HLS tiles for 60 s. Every tile
// must advance, switching the active tile must load nothing anew (no extra manifest request, no
// new source, no tile going back), and the program tree's memory (proportional set sizes) after
// 60 s is set beside that of one stream played for 60 s in the Live TV player of a fresh program.
// Run: node bench/multiview.bench.mjs [seconds]   (expects the test build, BUILD_DIR as for tests)
import { setTimeout as sleep } from 'node:timers/promises'
import { backHome, load, openPlaylists } from '../tests/e2e/support/app_flows.mjs'
import { scratchFolder } from '../tests/e2e/support/paths.mjs'
import { videoStates } from '../tests/e2e/support/player_flows.mjs'
import { makeTestMedia } from '../tests/e2e/support/test_media.mjs'
import { ui } from '../tests/e2e/support/ui_driver.mjs'
import { startFakeProvider } from '../tests/fake-provider/server.mjs'
import { treeMemory } from './guide/process-tree.mjs'
import { openWindowProgram } from './page/page-sessions.mjs'

const SECONDS = Number(process.argv[2] ?? 60)
const SWAP_WINDOW_MS = 5000
const PAGE_TIME_BOX_MS = 30_000
const NAMES = ['Alpha Live', 'Bravo Live', 'Charlie Live', 'Delta Live']
const manifestOf = (index) => `/media/live/index.m3u8?channel=${index + 1}`

class Hung extends Error {}

/** `call` that fails with Hung when the page does not answer in time (WebKit's media stack can hang it). */
const boxed =
  (call) =>
  (...args) =>
    Promise.race([
      call(...args),
      sleep(PAGE_TIME_BOX_MS).then(() => {
        throw new Hung('the page stopped answering')
      }),
    ])

async function playing(run, count) {
  for (let i = 0; i < 120; i++) {
    const states = await run(videoStates)
    if (states.length === count && states.every((state) => state.time > 1)) return states
    await sleep(250)
  }
  throw new Error(`the ${count} videos did not all play: ${JSON.stringify(await run(videoStates))}`)
}

/** Plays `SECONDS` and gives each video's advance and the tree's memory at the end. */
async function playFor(run, program, count) {
  const start = await playing(run, count)
  const started = Date.now()
  await sleep(SECONDS * 1000)
  const end = await run(videoStates)
  return {
    wall: (Date.now() - started) / 1000,
    advance: end.map((state, index) => state.time - start[index].time),
    memory: treeMemory([program.hostPid]),
  }
}

const ATTEMPTS = 3
const hangs = { one: 0, four: 0 }

/** `body(run, d, program)` in a fresh window with the list loaded; a hung page is counted and the whole try made anew. */
async function withProgram(kind, provider, body) {
  for (let attempt = 1; ; attempt++) {
    const session = await openWindowProgram(`bench-multiview-${kind}`)
    let hung = false
    try {
      const d = Object.fromEntries(Object.entries(session.program.driver).map(([name, call]) => [name, boxed(call)]))
      await openPlaylists(d)
      await load(d, `${provider.url}/m3u/multiview.m3u`)
      await d.waitFor(`//*[@data-testid="now-playing"][normalize-space(.)="Alpha Live"]`)
      return await body(boxed(session.run), d, session.program)
    } catch (error) {
      hung = error instanceof Hung
      if (!hung || attempt === ATTEMPTS) throw error
      hangs[kind]++
    } finally {
      await session.close({ hung })
    }
  }
}

const channel = (name) => `(${ui.text(name)})[1]`

async function fillTiles(d) {
  await backHome(d)
  await d.click(ui.buttonStarting('Multiview'))
  await d.waitFor(ui.heading('Multiview'))
  await d.click(ui.button('Dismiss'))
  for (const [index, name] of NAMES.entries()) {
    if (index > 0) await d.click(`(${ui.button('Empty tile — pick a channel from the list')})[1]`)
    await d.click(channel(name))
    await d.waitFor(ui.button(`Focus ${name}`))
  }
}

/** Manifest requests per tile among `requests` from index `from` on. */
const manifestCounts = (requests, from) =>
  NAMES.map((_, index) => requests.slice(from).filter((request) => request.path === manifestOf(index)).length)

/** Activates the first tile and compares the next SWAP_WINDOW_MS with the same time before it. */
async function swap(run, d, requests) {
  const before = await run(videoStates)
  const beforeFrom = requests.length
  await sleep(SWAP_WINDOW_MS)
  const swapAt = requests.length
  await d.click(ui.button(`Focus ${NAMES[0]}`))
  await sleep(SWAP_WINDOW_MS)
  const after = await run(videoStates)
  return {
    before: manifestCounts(requests.slice(0, swapAt), beforeFrom),
    after: manifestCounts(requests, swapAt),
    sameSources: after.every((state, index) => state.src === before[index].src),
    noneWentBack: after.every((state, index) => state.time >= before[index].time),
    sound: `${before.map((state) => (state.muted ? 'muted' : 'sound')).join(',')} → ${after.map((state) => (state.muted ? 'muted' : 'sound')).join(',')}`,
  }
}

const list = (values, digits = 1) => values.map((value) => value.toFixed(digits)).join(', ')

const media = scratchFolder('bench-multiview-media')
const stopLive = await makeTestMedia(media.path)
const provider = await startFakeProvider({ mediaDir: media.path })
provider.ctx.playlists['multiview.m3u'] = [
  '#EXTM3U',
  ...NAMES.flatMap((name, index) => [
    `#EXTINF:-1 group-title="Multiview",${name}`,
    `${provider.url}${manifestOf(index)}`,
  ]),
].join('\n')
try {
  console.log(
    `Multiview benchmark (real window): four live HLS tiles for ${SECONDS} s against one stream for ${SECONDS} s`,
  )
  const one = await withProgram('one', provider, (run, d, program) => playFor(run, program, 1))
  console.log(`one stream (Live TV player): advanced ${list(one.advance)} s in ${one.wall.toFixed(1)} s`)
  const four = await withProgram('four', provider, async (run, d, program) => {
    await fillTiles(d)
    const played = await playFor(run, program, NAMES.length)
    return { ...played, swap: await swap(run, d, provider.requests) }
  })
  console.log(
    `four tiles: advanced ${list(four.advance)} s in ${four.wall.toFixed(1)} s; every tile advanced: ${four.advance.every((seconds) => seconds > SECONDS / 2) ? 'yes' : 'NO'}`,
  )
  const { swap: s } = four
  console.log(
    `active-tile swap: manifest requests per tile ${SWAP_WINDOW_MS / 1000} s before ${s.before.join(',')}, after ${s.after.join(',')} (each tile refreshes its live playlist about once a second); sources unchanged: ${s.sameSources ? 'yes' : 'NO'}; no tile went back: ${s.noneWentBack ? 'yes' : 'NO'}; sound ${s.sound}`,
  )
  console.log(
    `hung pages (no answer within ${PAGE_TIME_BOX_MS / 1000} s; that program was killed and the try made anew): one stream ${hangs.one}, four tiles ${hangs.four}`,
  )
  console.log(
    `memory of the program tree (kelvo + WebKit processes, proportional set sizes summed) after ${SECONDS} s: four tiles ${four.memory.toFixed(0)} MiB, one stream ${one.memory.toFixed(0)} MiB; ratio ${(four.memory / one.memory).toFixed(2)}×`,
  )
} finally {
  await provider.close()
  stopLive()
  media.remove()
}
