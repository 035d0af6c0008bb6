// Live start: from selecting a live HLS channel (a switch from the one before) to the first
// decoded frame of the new one, in Chromium (loopback back end) and in the real window (WebKitGTK
// under Xvfb), against a bare page that plays the same stream with hls.js and its defaults in
// the same browser (headless Chromium; a bare WebKitGTK program). Program and reference runs
// alternate; each run is time-boxed, since WebKit's media stack can hang a web process, and a
// hung side is counted, ended and opened anew.
// Run: node bench/player-start.bench.mjs [rounds]   (expects the test build, BUILD_DIR as for tests)
import { spawn } from 'node:child_process'
import { join } from 'node:path'
import { launchBrowser } from '../tests/e2e/support/chromium.mjs'
import { load, openPlaylists } from '../tests/e2e/support/app_flows.mjs'
import { buildDir, scratchFolder } from '../tests/e2e/support/paths.mjs'
import { makeTestMedia } from '../tests/e2e/support/test_media.mjs'
import { startFakeProvider } from '../tests/fake-provider/server.mjs'
import { treePids } from './guide/process-tree.mjs'
import { killQuietly, openChromium, openWindowProgram } from './page/page-sessions.mjs'
import { median } from './page/support.mjs'
import { installFirstFrame } from './player/first-video-frame.mjs'
import { startReference } from './player/hls-reference.mjs'

const ROUNDS = Number(process.argv[2] ?? 7)
const TIME_BOX_MS = 30_000
// The two channels play the same live stream under two addresses; each round switches to the other.
const CHANNELS = [
  ['Alpha Live', 'live/index.m3u8'],
  ['Bravo Live', 'live/index.m3u8?channel=2'],
]

// Runs in the program's page: selects the channel by its row and gives the time to its first frame.
function selectChannel(name) {
  const row = document.evaluate(
    `(//*[normalize-space(.)="${name}"][not(*[normalize-space(.)="${name}"])])[1]`,
    document,
    null,
    XPathResult.FIRST_ORDERED_NODE_TYPE,
    null,
  ).singleNodeValue
  const video = document.querySelector('video')
  const firstFrame = window.__firstFrame(video)
  row.click()
  return firstFrame.then((result) => {
    video.pause()
    return result
  })
}

const timeBoxed = (promise) =>
  Promise.race([promise, new Promise((resolve) => setTimeout(() => resolve(null), TIME_BOX_MS))])

/** The program with the two channels loaded, Alpha playing, then a switch to Bravo (so hls.js is in). */
async function openProgram(open, name, provider) {
  const session = await open(name)
  const d = session.program.driver
  await openPlaylists(d)
  await load(d, `${provider.url}/m3u/start.m3u`)
  await d.waitFor(`//*[@data-testid="now-playing"][normalize-space(.)="Alpha Live"]`)
  await session.run(installFirstFrame)
  const warm = await timeBoxed(session.run(selectChannel, 'Bravo Live'))
  if (warm === null) {
    await session.close({ hung: true })
    return null
  }
  return session
}

/** Runs the rounds; `program()` and `reference()` open a side anew, each with its own close. */
async function measure(where, openSide, launchReference, reference, provider) {
  const times = { program: [], reference: [] }
  const hangs = { program: 0, reference: 0 }
  let program = null
  let bare = null
  const ensureProgram = async () => {
    while (!program) {
      program = await openProgram(openSide, `bench-start-${where}`, provider)
      if (!program) hangs.program++
    }
  }
  const ensureReference = async () => {
    while (!bare) {
      bare = await launchReference(reference.pageUrl)
      // Its first stream is a warm-up, as the program's load is.
      if ((await reference.measure(CHANNELS[1][1], TIME_BOX_MS)) === null) {
        hangs.reference++
        await bare.stop()
        bare = null
      }
    }
  }
  try {
    for (let round = 0; round < ROUNDS; round++) {
      const [name, path] = CHANNELS[round % 2]
      await ensureProgram()
      const mine = await timeBoxed(program.run(selectChannel, name))
      if (mine) times.program.push(mine.ms)
      else {
        hangs.program++
        await program.close({ hung: true })
        program = null
      }
      await ensureReference()
      const theirs = await reference.measure(path, TIME_BOX_MS)
      if (theirs) times.reference.push(theirs.ms)
      else {
        hangs.reference++
        await bare.stop()
        bare = null
      }
    }
  } finally {
    await program?.close()
    await bare?.stop()
  }
  return { times, hangs }
}

function report(where, { times, hangs }, note) {
  const show = (list) =>
    list.length
      ? `median ${median(list).toFixed(0)} ms (${list.map((ms) => ms.toFixed(0)).join(', ')})`
      : 'no run ended'
  console.log(`${where}: program ${show(times.program)}`)
  console.log(`${where}: bare hls.js page ${show(times.reference)}`)
  if (times.program.length && times.reference.length) {
    const ratio = median(times.program) / median(times.reference)
    console.log(`${where}: ratio ${ratio.toFixed(2)}× (goal ≤ 1.2×)`)
  }
  console.log(
    `${where}: hung runs (no first frame within ${TIME_BOX_MS / 1000} s; that side was ended and opened anew): program ${hangs.program}, bare page ${hangs.reference}`,
  )
  if (note) console.log(`${where}: ${note(hangs.reference)}`)
}

// In WebKit the program plays a live channel through the host's relay (one MPEG-TS answer that
// the element plays by its address: no Media Source, no start seek); the bare page runs hls.js.
const webkitNote = (hangs) =>
  `the program plays live HLS through the host's relay; the bare hls.js page hung ${hangs} time(s) here`

// The bare page in a Chromium of its own, launched as the program's is.
async function chromiumReference(url) {
  const browser = await launchBrowser()
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } })
  await page.goto(url)
  return { stop: () => browser.close() }
}

// The bare page in a bare WebKitGTK program, with the fake sound sink the window tests use.
async function webkitReference(url) {
  const child = spawn(join(buildDir, 'bench/first_frame/bare_webview'), [url], {
    env: { ...process.env, GST_PLUGIN_FEATURE_RANK: 'fakeaudiosink:MAX' },
    stdio: 'ignore',
  })
  return {
    stop: async () => {
      for (const pid of treePids([child.pid])) killQuietly(pid)
      await new Promise((resolve) => (child.exitCode === null ? child.once('exit', resolve) : resolve()))
    },
  }
}

const media = scratchFolder('bench-start-media')
const stopLive = await makeTestMedia(media.path)
const provider = await startFakeProvider({ mediaDir: media.path })
const reference = await startReference(media.path)
provider.ctx.playlists['start.m3u'] = [
  '#EXTM3U',
  ...CHANNELS.flatMap(([name, path]) => [`#EXTINF:-1 group-title="Start",${name}`, `${provider.url}/media/${path}`]),
].join('\n')
try {
  console.log(
    `Player start benchmark: select → the picture playing (its position moving on) of a live HLS channel (1 s segments, 320x180), ${ROUNDS} runs each, alternating`,
  )
  report('Chromium', await measure('chromium', openChromium, chromiumReference, reference, provider))
  if (process.env.DISPLAY) {
    report('Real window', await measure('window', openWindowProgram, webkitReference, reference, provider), webkitNote)
  } else console.log('Real window: run under xvfb-run (scripts/bench does) to measure it')
} finally {
  reference.close()
  await provider.close()
  stopLive()
  media.remove()
}
