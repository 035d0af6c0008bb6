// The programme guide on a large XMLTV file, in Chromium (loopback back end) and in the real window
// (WebKitGTK under Xvfb): from the page's request for the guide to the stored guide showing in the
// now-playing bar (download, decode, parse, store), against `curl -o` of the same file plus saxes
// parsing it in Node, in the same run; the program tree's peak memory; the longest stall of the
// page's main thread; one channel's lookup; the grid's row elements while it scrolls 2,000 channels;
// and, while a second playlist refreshes the guide, how long lookups waited or found no guide
// (unreadable while answers are empty; lookups over 50 ms are counted apart).
// Run: node bench/guide.bench.mjs [channels] [programmes per channel]   (expects the test build);
// GUIDE_BENCH_ONLY=chromium or =window measures one side only.
import { createReadStream, statSync } from 'node:fs'
import { createServer } from 'node:http'
import { SaxesParser } from 'saxes'
import { launchChromium } from '../tests/e2e/support/chromium.mjs'
import { startLoopback } from '../tests/e2e/support/loopback.mjs'
import { scratchFolder } from '../tests/e2e/support/paths.mjs'
import { curlSeconds } from './page/support.mjs'
import { guidePath, playlistFor, writeGuide } from './guide/make-guide.mjs'
import {
  gridRowsWhileScrolling,
  loadPlaylist,
  lookupProbe,
  refreshReport,
  startThreadWatch,
  threadReport,
  toPlaylists,
} from './guide/page-probes.mjs'
import { peakSampler, treeMemoryByProcess } from './guide/process-tree.mjs'

const CHANNELS = Number(process.argv[2] ?? 2000)
const PER_CHANNEL = Number(process.argv[3] ?? 450)
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms))

/** Serves the guide and the playlist; remembers when each guide request arrived (epoch ms). */
async function serveGuide(folder) {
  const arrivals = []
  const server = createServer((request, response) => {
    const path = new URL(request.url, 'http://x').pathname
    if (path === '/guide.xml' || path === '/guide2.xml') {
      arrivals.push(Date.now())
      response.writeHead(200, {
        'Content-Type': 'application/xml',
        'Content-Length': statSync(guidePath(folder)).size,
      })
      createReadStream(guidePath(folder), { highWaterMark: 1 << 20 }).pipe(response)
    } else if (path === '/playlist.m3u' || path === '/playlist2.m3u') {
      // The second playlist names the same guide under another address: loading it refreshes the guide.
      const guide = path === '/playlist.m3u' ? 'guide.xml' : 'guide2.xml'
      response.writeHead(200, { 'Content-Type': 'audio/x-mpegurl' }).end(playlistFor(CHANNELS, `${origin}/${guide}`))
    } else response.writeHead(404).end()
  })
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve))
  const origin = `http://127.0.0.1:${server.address().port}`
  return { origin, arrivals, close: () => server.close() }
}

/** Seconds saxes takes to parse the file in Node, counting its programmes. */
async function saxesSeconds(path) {
  const start = performance.now()
  const parser = new SaxesParser({ position: false })
  let programmes = 0
  parser.on('opentag', (tag) => {
    if (tag.name === 'programme') programmes += 1
  })
  for await (const piece of createReadStream(path, { encoding: 'utf8', highWaterMark: 1 << 20 })) parser.write(piece)
  parser.close()
  return { seconds: (performance.now() - start) / 1000, programmes }
}

/** The whole measurement in one page; `run(fn, arg)` evaluates in it, `memory()` reads the tree. */
async function measure(run, memory, server) {
  const until = async (test, what, tries = 600) => {
    for (let i = 0; i < tries; i++) {
      if (await run(test)) return
      await pause(100)
    }
    throw new Error(`timed out waiting for ${what}`)
  }
  await until(() => document.body.innerText.includes('Playlists'), 'Home')
  await run(() =>
    [...document.querySelectorAll('button')].find((b) => b.textContent.trim().startsWith('Playlists')).click(),
  )
  await until(() => document.body.innerText.includes('M3U URL'), 'the Playlists screen')
  await run(startThreadWatch)
  const before = memory().total
  const stop = peakSampler(memory)
  const asked = server.arrivals.length
  await run(loadPlaylist, `${server.origin}/playlist.m3u`)
  await until(() => globalThis.__guideWatch.barAt !== null, 'the stored guide', 6000)
  const peak = stop()
  const requestedAt = server.arrivals[asked]
  const thread = await run(threadReport, requestedAt)
  const lookups = await run(lookupProbe, { mode: 'time', count: 50 })
  const rows = await run(gridRowsWhileScrolling).catch((failure) => ({ failure: String(failure).slice(0, 200) }))
  // A refresh: another playlist names the guide under another address; lookups go on meanwhile.
  await run(toPlaylists)
  await until(() => document.body.innerText.includes('M3U URL'), 'the Playlists screen')
  await run(lookupProbe, { mode: 'watch' })
  await run(loadPlaylist, `${server.origin}/playlist2.m3u`)
  await until(() => globalThis.__refreshWatch.done, 'the refreshed guide', 6000)
  const refresh = await run(refreshReport)
  return { seconds: (thread.barAt - requestedAt) / 1000, before, peak, thread, lookups, rows, refresh }
}

function report(where, reference, figures) {
  const { seconds, before, peak, thread, lookups, rows, refresh } = figures
  console.log(
    `${where}: request → stored guide ${seconds.toFixed(2)} s; curl + saxes ${reference.toFixed(2)} s; ratio ${(seconds / reference).toFixed(2)}× (goal ≤ 1.5×)`,
  )
  const largest = peak.shares
    .slice(0, 4)
    .map((share) => `${share.name} ${share.mib.toFixed(0)}`)
    .join(', ')
  console.log(
    `${where}: peak memory of the program tree ${peak.total.toFixed(0)} MiB, proportional set sizes summed (goal ≤ 400 MB; ${before.toFixed(0)} MiB with the playlist screen shown, before the import; resident sizes summed, shared pages counted in each process: ${peak.resident.toFixed(0)} MiB); largest: ${largest}`,
  )
  const longTask = thread.longestTask > 0 ? `; longest reported long task ${thread.longestTask.toFixed(0)} ms` : ''
  console.log(
    `${where}: longest main-thread stall ${thread.longestGap.toFixed(0)} ms (between 5 ms ticks, goal ≤ 50 ms)${longTask}`,
  )
  console.log(
    `${where}: one channel's lookup (${lookups.perChannel} programmes) median ${lookups.median.toFixed(2)} ms (goal ≤ 5 ms)`,
  )
  console.log(
    `${where}: during a refresh the old guide was unreadable ${refresh.unreadableMs.toFixed(0)} ms (goal 0 ms); ${refresh.lookups} lookups answered from it, the longest ${refresh.longest.toFixed(0)} ms; ${refresh.slow} over 50 ms, ${refresh.slowMs.toFixed(0)} ms in all, ${refresh.stalledMs.toFixed(0)} ms of it while the page's thread stalled${refresh.failure ? `; failed: ${refresh.failure}` : ''}`,
  )
  if (rows.failure) console.log(`${where}: grid rows not measured: ${rows.failure}`)
  else
    console.log(
      `${where}: grid of ${rows.channels} channels while scrolling: at most ${rows.most} row elements; ${rows.visible} visible + 1 partial + 2 × ${rows.overscan} overscan = ${rows.visible + 1 + 2 * rows.overscan}`,
    )
}

async function inChromium(server) {
  const data = scratchFolder('bench-guide-data')
  const profile = scratchFolder('bench-guide-profile')
  const host = await startLoopback({ dataHome: data.path })
  const context = await launchChromium(profile.path)
  try {
    const page = context.pages()[0] ?? (await context.newPage())
    await page.goto(host.url)
    return await measure(
      (fn, arg) => page.evaluate(fn, arg),
      () => treeMemoryByProcess([host.pid], profile.path),
      server,
    )
  } finally {
    await context.close()
    await host.stop()
    data.remove()
    profile.remove()
  }
}

async function inWindow(server) {
  const { openWindow } = await import('../tests/window/support/window_session.mjs')
  const data = scratchFolder('bench-guide-window')
  const session = await openWindow({ dataHome: data.path })
  try {
    return await measure(
      (fn, arg) => session.browser.execute(fn, arg),
      () => treeMemoryByProcess([session.pid()]),
      server,
    )
  } finally {
    await session.closeFromPage().catch(() => {})
    await session.close()
    data.remove()
  }
}

const folder = scratchFolder('bench-guide')
const server = await serveGuide(folder.path)
try {
  const size = await writeGuide(guidePath(folder.path), CHANNELS, PER_CHANNEL)
  // The reference is the median of three runs.
  const runs = []
  for (let run = 0; run < 3; run++) {
    const curl = await curlSeconds(`${server.origin}/guide.xml`)
    const saxes = await saxesSeconds(guidePath(folder.path))
    runs.push({ curl, saxes: saxes.seconds, programmes: saxes.programmes, total: curl + saxes.seconds })
  }
  runs.sort((a, b) => a.total - b.total)
  const { curl, saxes, programmes, total: reference } = runs[1]
  console.log(
    `Guide benchmark: ${(size / 1e6).toFixed(0)} MB XMLTV, ${CHANNELS} channels, ${programmes} programmes; curl -o ${curl.toFixed(2)} s + saxes in Node ${saxes.toFixed(2)} s = ${reference.toFixed(2)} s (median of 3)`,
  )
  if (process.env.GUIDE_BENCH_ONLY !== 'window') report('Chromium', reference, await inChromium(server))
  if (process.env.DISPLAY && process.env.GUIDE_BENCH_ONLY !== 'chromium')
    report('Real window', reference, await inWindow(server))
  else console.log('Real window: run under xvfb-run (scripts/bench does) to measure it')
} finally {
  server.close()
  folder.remove()
}
