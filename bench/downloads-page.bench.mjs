// Ten movie downloads at once from a local server (the fake Xtream account) with the Downloads
// screen open, in Chromium (loopback back end) and in the real window (WebKitGTK under Xvfb): the
// CPU the web view spends on their progress (events, store writes, row updates) and the longest
// main-thread stall.
//
// The reference is the same page a moment later with the same ten downloads held still: the server
// stops sending but keeps the connections open, so the same rows stay on the same screen while no
// progress event comes. The web view's CPU with the bytes flowing less its CPU held still is the
// page's share; the host's, likewise, is its own transfer work. The web view is the browser with
// its children (Chromium) or the program's child processes, WebKit's web and network processes
// (the real window); the host is the loopback host or the program's own process, which in the real
// window also draws the web view's frames. Between the two, the same downloads with the Home
// screen shown: the page's work without the Downloads rows.
// Run: node bench/downloads-page.bench.mjs   (expects the test build)
import { execFileSync } from 'node:child_process'
import { readFileSync, truncateSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { startFakeProvider } from '../tests/fake-provider/server.mjs'
import { backHome } from '../tests/e2e/support/app_flows.mjs'
import { startDownload } from '../tests/e2e/support/download_flows.mjs'
import { jobRow, jobStatus } from '../tests/e2e/support/job_rows.mjs'
import { scratchFolder } from '../tests/e2e/support/paths.mjs'
import { ui } from '../tests/e2e/support/ui_driver.mjs'
import { logIn } from '../tests/e2e/support/vod_flows.mjs'
import { inChromium, inWindow } from './page/page-sessions.mjs'
import { startTicks, stopTicks } from './page/stall-watch.mjs'

const TITLES = [1, 2, 3, 4].flatMap((i) => [`Movie 1.${i}`, `Movie 2.${i}`]).concat(['Movie 3.1', 'Movie 3.2'])
// 8 KiB pieces (the fake provider's) 32 times a second: more often than the host's progress events
// (5 a second per download), so each download brings the page as many events as a faster one would.
const BYTES_PER_SECOND = 256 * 1024
// Long enough to last through every phase, however slowly the ten downloads are started.
const FILE_BYTES = 256 * 1024 * 1024
const CPU_SECONDS = 12
const PROBE_SECONDS = 8
// The held-still phase lets the last pieces' events pass, measures, and ends before the server
// sends its next piece.
const SETTLE_SECONDS = 2
const HOLD_SECONDS = SETTLE_SECONDS + CPU_SECONDS + PROBE_SECONDS + 6
const TICKS = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }))

const pause = (seconds) => new Promise((resolve) => setTimeout(resolve, seconds * 1000))

/** CPU seconds each process has used so far (utime + stime). */
function cpuOf(pids) {
  const seconds = new Map()
  for (const pid of pids) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8')
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ')
      seconds.set(pid, (Number(fields[11]) + Number(fields[12])) / TICKS)
    } catch {
      // Gone meanwhile.
    }
  }
  return seconds
}

const used = (before, after) => [...after].reduce((sum, [pid, seconds]) => sum + seconds - (before.get(pid) ?? 0), 0)

/** The web view's and the host's CPU over the next `seconds` (after a moment to settle), as shares of one core. */
async function cpuShares(program, seconds) {
  await pause(SETTLE_SECONDS)
  const snapshot = () => ({ webView: cpuOf(program.webViewPids()), host: cpuOf([program.hostPid]) })
  const before = snapshot()
  const start = performance.now()
  await pause(seconds)
  const after = snapshot()
  const wall = (performance.now() - start) / 1000
  return { webView: used(before.webView, after.webView) / wall, host: used(before.host, after.host) / wall }
}

async function longestStall(run) {
  await run(startTicks)
  await pause(PROBE_SECONDS)
  return run(stopTicks)
}

/** How many of the rows still show a running download. */
async function running(d) {
  const statuses = await Promise.all(TITLES.map((title) => d.text(jobStatus(title))))
  return statuses.filter((status) => status.startsWith('Downloading')).length
}

/** The phases in one page, with the provider serving `mediaDir`. */
async function measure(run, program, mediaDir) {
  const d = program.driver
  const provider = await startFakeProvider({ mediaDir })
  try {
    await logIn(d, provider)
    provider.ctx.pace.bytesPerSecond = BYTES_PER_SECOND
    for (const [i, title] of TITLES.entries()) {
      if (i > 0) await backHome(d)
      await startDownload(d, title)
    }
    for (const title of TITLES) await d.waitFor(`${jobRow(title)}//*[@role="progressbar"]`)

    const shown = await cpuShares(program, CPU_SECONDS)
    const shownStall = await longestStall(run)
    const shownRunning = await running(d)
    await backHome(d)
    const hidden = await cpuShares(program, CPU_SECONDS)
    await d.click(ui.button('Downloads'))
    await d.waitFor(ui.heading('Downloads'))

    provider.ctx.pace.bytesPerSecond = (8 * 1024) / HOLD_SECONDS
    const held = await cpuShares(program, CPU_SECONDS)
    const heldStall = await longestStall(run)
    return { shown, hidden, held, shownStall, heldStall, shownRunning, heldRunning: await running(d) }
  } finally {
    await provider.close()
  }
}

const percent = (share) => `${(share * 100).toFixed(1)} %`
const milliseconds = (ms) => `${ms.toFixed(0)} ms`

function report(where, m) {
  const page = m.shown.webView - m.held.webView
  console.log(
    `${where}: web view CPU with ${m.shownRunning} of ${TITLES.length} downloads running on the Downloads screen ${percent(m.shown.webView)} of one core; held still ${percent(m.held.webView)}; the page's share ${percent(page)} (goal ≤ 5 %)`,
  )
  console.log(
    `${where}: with the Home screen shown instead (no Downloads rows) ${percent(m.hidden.webView)}; its share ${percent(m.hidden.webView - m.held.webView)}`,
  )
  console.log(
    `${where}: host CPU ${percent(m.shown.host)} running, ${percent(m.held.host)} held still: its own transfer work ${percent(m.shown.host - m.held.host)}; the page's share against it ${(page / (m.shown.host - m.held.host)).toFixed(2)}×`,
  )
  const longTask = (stall) => (stall.longTask > 0 ? `, longest reported long task ${milliseconds(stall.longTask)}` : '')
  console.log(
    `${where}: longest main-thread stall (between 5 ms ticks) on the Downloads screen ${milliseconds(m.shownStall.gap)}${longTask(m.shownStall)}; held still ${milliseconds(m.heldStall.gap)}${longTask(m.heldStall)} (goal ≤ 50 ms; ${m.heldRunning} rows still running)`,
  )
}

const media = scratchFolder('bench-downloads-media')
// A sparse file: the downloads' bytes, whatever they are, cost the server no disk reads worth measuring.
writeFileSync(join(media.path, 'movie.mp4'), '')
truncateSync(join(media.path, 'movie.mp4'), FILE_BYTES)
try {
  console.log(
    `Downloads page benchmark: ${TITLES.length} downloads at once at ${BYTES_PER_SECOND / 1024} KiB/s each from a local server; ${CPU_SECONDS} s per CPU phase, ${PROBE_SECONDS} s per stall watch`,
  )
  if (process.env.DOWNLOADS_BENCH_ONLY !== 'window')
    report('Chromium', await inChromium('bench-downloads', (run, program) => measure(run, program, media.path)))
  if (process.env.DISPLAY && process.env.DOWNLOADS_BENCH_ONLY !== 'chromium')
    report('Real window', await inWindow('bench-downloads', (run, program) => measure(run, program, media.path)))
  else console.log('Real window: run under xvfb-run (scripts/bench does) to measure it')
} finally {
  media.remove()
}
