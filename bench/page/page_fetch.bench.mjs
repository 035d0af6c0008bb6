// The page's HTTP fetch (the shell's page module, its body read from the host's loopback
// address) against the web view's own fetch() of the same file from the same local server,
// in the real window and in Chromium (loopback back end), with curl's figure beside them.
// The host's memory is read after each size: it should stay flat as the body grows.
//   node bench/page/page_fetch.bench.mjs [MB sizes, default 2,20,200]
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { launchBrowser } from '../../tests/e2e/support/chromium.mjs'
import { startLoopback } from '../../tests/e2e/support/loopback.mjs'
import { buildDir } from '../../tests/e2e/support/paths.mjs'
import { openWindow } from '../../tests/window/support/window_session.mjs'
import { bundleForPage, curlSeconds, median, memoryOf, pidOf, serveFolder } from './support.mjs'

const SIZES = (process.argv[2] ?? '2,20,200').split(',').map(Number)
const ROUNDS = 3

// Runs in the page: each way of fetching `url` in turn, `rounds` times; seconds per way.
async function timeFetches({ url, size, rounds }) {
  const shellFetch = globalThis.__benchShellHttp.fetch
  const ways = {
    webview: () => fetch(url, { cache: 'no-store' }),
    shell: () => shellFetch(url),
  }
  const seconds = { webview: [], shell: [] }
  for (let round = 0; round < rounds; round++) {
    for (const [name, start] of Object.entries(ways)) {
      const begun = performance.now()
      const body = await (await start()).arrayBuffer()
      seconds[name].push((performance.now() - begun) / 1000)
      if (body.byteLength !== size) return { failure: `${name} read ${body.byteLength} of ${size} bytes` }
    }
  }
  return seconds
}

function report(where, rows) {
  console.log(`${where}: median of ${ROUNDS} rounds each, MB/s (1 MB = 10^6 bytes)`)
  for (const row of rows) {
    const rate = (seconds) => row.size / 1e6 / seconds
    console.log(
      `  ${String(row.size / 1e6).padStart(4)} MB  curl ${rate(row.curl).toFixed(0).padStart(5)}` +
        ` | web view fetch() ${rate(row.webview).toFixed(0).padStart(5)}` +
        ` | page HTTP fetch ${rate(row.shell).toFixed(0).padStart(5)}` +
        ` | ratio page/fetch() ${(row.webview / row.shell).toFixed(2)}, page/curl ${(row.curl / row.shell).toFixed(2)}` +
        ` | host ${row.memory.rss.toFixed(0)} MiB resident, ${row.memory.peak.toFixed(0)} MiB peak`,
    )
  }
}

async function measure(run, files, origin, hostPid) {
  const rows = []
  for (const { name, size } of files) {
    const url = `${origin}/${name}`
    const seconds = await run({ url, size, rounds: ROUNDS })
    if (seconds.failure) throw new Error(seconds.failure)
    const curl = []
    for (let round = 0; round < ROUNDS; round++) curl.push(await curlSeconds(url))
    rows.push({
      size,
      curl: median(curl),
      webview: median(seconds.webview),
      shell: median(seconds.shell),
      memory: memoryOf(hostPid()),
    })
  }
  return rows
}

const folder = mkdtempSync(join(tmpdir(), 'kelvo-page-fetch-'))
const files = SIZES.map((mb) => {
  const name = `body-${mb}.bin`
  const bytes = Buffer.alloc(mb * 1e6)
  for (let i = 0; i < bytes.length; i += 4096) bytes[i] = i & 255
  writeFileSync(join(folder, name), bytes)
  return { name, size: bytes.length }
})
const files_server = await serveFolder(folder)
const bundle = await bundleForPage('shell/page/http/index.ts', '__benchShellHttp')
const dataHome = mkdtempSync(join(tmpdir(), 'kelvo-page-fetch-data-'))
try {
  const window = await openWindow({ dataHome })
  try {
    const { browser } = window
    await browser.setTimeout({ script: 600_000 })
    await browser.execute(bundle)
    const run = (args) =>
      browser.executeAsync((a, done) => timeFetches(a).then(done, (error) => done({ failure: String(error) })), args)
    // The probe travels as source text; the page needs its definition first.
    await browser.execute(`globalThis.timeFetches = ${timeFetches.toString()}`)
    report(
      'real window (WebKitGTK)',
      await measure(run, files, files_server.origin, () => pidOf(join(buildDir, 'kelvo'))),
    )
  } finally {
    await window.close()
  }

  const host = await startLoopback({ dataHome })
  const chromium = await launchBrowser()
  try {
    const page = await chromium.newPage()
    await page.goto(host.url)
    await page.waitForFunction(() => '__SHELL_IPC__' in window)
    await page.evaluate(bundle)
    const run = (args) => page.evaluate(timeFetches, args).catch((error) => ({ failure: String(error) }))
    report(
      'Chromium (loopback back end)',
      await measure(run, files, files_server.origin, () => pidOf(join(buildDir, 'kelvo_loopback'))),
    )
  } finally {
    await chromium.close()
    await host.stop()
  }
} finally {
  files_server.close()
  rmSync(folder, { recursive: true, force: true })
  rmSync(dataHome, { recursive: true, force: true })
}
