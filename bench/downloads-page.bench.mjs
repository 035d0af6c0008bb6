// Ten movie downloads at once from a local server (the fake Xtream account) with the Downloads
// screen open, in Chromium (loopback back end) and in the real window (WebKitGTK under Xvfb): the
// CPU the web view spends on their progress (events, store writes, row updates) and the longest
// main-thread stall.
//
// The reference is the same page a moment later with the same ten downloads held still: the server
// stops sending but keeps the connections open, so the same rows stay on the same screen while no
// progress event comes. The page's CPU with the bytes flowing less its CPU held still is the
// page's share; the host's, likewise, is its own transfer work. The page's CPU is the web view's:
// the browser with its children (Chromium), or the program's child processes, WebKit's web and
// network processes, together with the threads of the program's own process that draw the web
// view's frames into the window (the real window). The host is the loopback host or the rest of
// the program's process. Between the two, the same downloads with the Home screen shown: the
// page's work without the Downloads rows.
// Run: node bench/downloads-page.bench.mjs   (expects the test build)
import { execFileSync } from 'node:child_process'
import { readFileSync, readdirSync, truncateSync, writeFileSync } from 'node:fs'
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
import { machineLoad } from './page/support.mjs'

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

/** CPU seconds used so far (utime + stime) from a /proc stat line. */
function statSeconds(stat) {
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ')
  return (Number(fields[11]) + Number(fields[12])) / TICKS
}

/** CPU seconds each process has used so far. */
function cpuOf(pids) {
  const seconds = new Map()
  for (const pid of pids) {
    try {
      seconds.set(pid, statSeconds(readFileSync(`/proc/${pid}/stat`, 'utf8')))
    } catch {
      // Gone meanwhile.
    }
  }
  return seconds
}

// In the real window the program's own process shows the web view's frames: WebKit's compositor
// in the web process hands each frame over, and the program's GTK thread (its main thread) draws
// it into the window, paced by WebKit's VBlankMonitor thread and fed by its ReceiveQueue thread.
// Those threads count to the page; the program's other threads (the shared runtime's workers,
// the HTTP engine) are its own transfer work.
const FRAME_THREADS = new Set(['VBlankMonitor', 'ReceiveQueue'])

/** The host's CPU seconds so far, split into the frames it draws for the page and the rest. */
function hostCpu(pid, drawsFrames) {
  const split = { frames: 0, own: 0 }
  let tasks = []
  try {
    tasks = readdirSync(`/proc/${pid}/task`)
  } catch {
    return split
  }
  for (const tid of tasks) {
    try {
      const stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8')
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'))
      const frames = drawsFrames && (Number(tid) === pid || FRAME_THREADS.has(name))
      split[frames ? 'frames' : 'own'] += statSeconds(stat)
    } catch {
      // Ended meanwhile.
    }
  }
  return split
}

const used = (before, after) => [...after].reduce((sum, [pid, seconds]) => sum + seconds - (before.get(pid) ?? 0), 0)

/**
 * Over the next `seconds` (after a moment to settle), as shares of one core: the web view's CPU,
 * the host's frames for it, the page's (the two together) and the host's own.
 */
async function cpuShares(program, seconds) {
  await pause(SETTLE_SECONDS)
  const snapshot = () => ({
    webView: cpuOf(program.webViewPids()),
    host: hostCpu(program.hostPid, program.drawsFrames),
  })
  const before = snapshot()
  const start = performance.now()
  await pause(seconds)
  const after = snapshot()
  const wall = (performance.now() - start) / 1000
  const webView = used(before.webView, after.webView) / wall
  const frames = (after.host.frames - before.host.frames) / wall
  return { webView, frames, page: webView + frames, host: (after.host.own - before.host.own) / wall }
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
    return {
      shown,
      hidden,
      held,
      shownStall,
      heldStall,
      shownRunning,
      heldRunning: await running(d),
      drawsFrames: program.drawsFrames,
    }
  } finally {
    await provider.close()
  }
}

const percent = (share) => `${(share * 100).toFixed(1)} %`
const milliseconds = (ms) => `${ms.toFixed(0)} ms`

function report(where, m) {
  console.log(`${where}: (${machineLoad()})`)
  const page = m.shown.page - m.held.page
  console.log(
    `${where}: the page's CPU (web view${m.drawsFrames ? ' and the frames the program draws for it' : ''}) with ${m.shownRunning} of ${TITLES.length} downloads running on the Downloads screen ${percent(m.shown.page)} of one core; held still ${percent(m.held.page)}; the page's share ${percent(page)} (goal ≤ 5 %)`,
  )
  if (m.drawsFrames)
    console.log(
      `${where}: of it, the web view ${percent(m.shown.webView - m.held.webView)} and the program's frames for it ${percent(m.shown.frames - m.held.frames)}`,
    )
  console.log(
    `${where}: with the Home screen shown instead (no Downloads rows) ${percent(m.hidden.page)}; its share ${percent(m.hidden.page - m.held.page)}`,
  )
  console.log(
    `${where}: host CPU besides the page's frames ${percent(m.shown.host)} running, ${percent(m.held.host)} held still: its own transfer work ${percent(m.shown.host - m.held.host)}; the page's share against it ${(page / (m.shown.host - m.held.host)).toFixed(2)}×`,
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
