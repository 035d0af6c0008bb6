// The controller's overhead on a large playlist, in Chromium (loopback back end) and in the real
// window (WebKitGTK under Xvfb): from pressing Load to the first painted row of Live TV, against
// the same provider fetch + M3U parse alone in the same page; and the controller's work for one
// "next channel" with the whole list loaded. The page's fetch + parse is also set against Node
// fetching and parsing the same list with the same parser.
// Chromium is measured driven bare (see bare-chromium.mjs), and again under Playwright as the
// other page benchmarks drive it, whose network tracking copies every response body of up to
// some 16 MB: the page reads the list in parts of a few megabytes and pays for each, the
// reference reads it whole and pays otherwise. The goal is the bare figure's.
// Run: node bench/app-load.bench.mjs [entries]   (expects the test build, BUILD_DIR as for tests)
import { execFile } from 'node:child_process'
import { fileURLToPath } from 'node:url'
import { promisify } from 'node:util'
import { startFakeProvider } from '../tests/fake-provider/server.mjs'
import { inBareChromium, inChromium, inWindow } from './page/page-sessions.mjs'
import { referenceBundle } from './page/reference-bundle.mjs'
import { machineLoad } from './page/support.mjs'

const ENTRIES = Number(process.argv[2] ?? 100_000)
const ROUNDS = 3
const STEPS = 20
const BURST_MS = 300
const root = fileURLToPath(new URL('..', import.meta.url))

// Runs in the page: presses Load and waits until Live TV has painted its first channel row.
async function timeLoadToFirstRow(url) {
  const field =
    document.querySelector('input[aria-label="M3U URL"]') ??
    document.getElementById(
      [...document.querySelectorAll('label')].find((label) => label.textContent === 'M3U URL').htmlFor,
    )
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set
  setValue.call(field, url)
  field.dispatchEvent(new Event('input', { bubbles: true }))
  const button = [...document.querySelectorAll('button')].find((element) => element.textContent.trim() === 'Load')
  const firstRow = () => document.querySelector('[data-row="channel"]')
  const start = performance.now()
  button.click()
  // Watched, not polled: a 1 ms poll would cost the page's thread time that only this side pays.
  await new Promise((resolve) => {
    const watch = new MutationObserver(() => {
      if (!firstRow()) return
      watch.disconnect()
      resolve()
    })
    watch.observe(document.body, { childList: true, subtree: true })
  })
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))
  return performance.now() - start
}

// Runs in the page: the controller's own work for one "next channel" (the key handler), as the
// mean over presses in a row for `burstMs` (one press takes less than the web view's 1 ms timer
// resolution); then waits for the frames after them.
async function timeNextChannelBurst(burstMs) {
  const press = () =>
    document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true, cancelable: true }))
  const burstStart = performance.now()
  let presses = 0
  while (presses < 10 || performance.now() - burstStart < burstMs) {
    press()
    presses++
  }
  const own = (performance.now() - burstStart) / presses
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))
  return { own, presses }
}

// Runs in the page: one press, timed to the second frame after it (one call each, so that a slow
// web view meets the driver's time limit per call).
async function timeNextChannelFramed() {
  const start = performance.now()
  document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true, cancelable: true }))
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))
  return performance.now() - start
}

function clickByText(text) {
  const element = [...document.querySelectorAll('button')].find((button) =>
    (button.getAttribute('aria-label') ?? button.textContent).trim().startsWith(text),
  )
  element.click()
  return element !== undefined
}

function bodyHas(text) {
  return document.body.innerText.includes(text)
}

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)]

/** The measurements in one page; `run(fn, arg)` evaluates in it. */
async function measure(run, reference, url) {
  const until = async (text) => {
    for (let i = 0; i < 600 && !(await run(bodyHas, text)); i++) await new Promise((resolve) => setTimeout(resolve, 50))
  }
  await until('Playlists')
  await run(new Function(reference))
  const references = []
  const loads = []
  for (let round = 0; round < ROUNDS; round++) {
    references.push((await run((address) => window.__kelvoReferenceLoad(address), url)).ms)
    await run(clickByText, 'Playlists')
    await until('M3U URL')
    loads.push(await run(timeLoadToFirstRow, url))
    await run(clickByText, 'Back to Home')
    await until('Settings')
  }
  await run(clickByText, 'Live TV')
  await until('All Channels')
  const burst = await run(timeNextChannelBurst, BURST_MS)
  const framed = []
  for (let i = 0; i < STEPS; i++) framed.push(await run(timeNextChannelFramed))
  const step = { ...burst, framed: median(framed) }
  return { reference: median(references), load: median(loads), step }
}

/** Node's fetch + parse of `url`, median ms of ROUNDS in a process of its own. */
async function inNode(url) {
  const { stdout } = await promisify(execFile)('node', [`${root}bench/m3u-fetch-parse.mjs`, url, String(ROUNDS)])
  return median(JSON.parse(stdout))
}

function report(where, { reference, load, step }, nodeMs, goal = '(goal ≤ 1.3×)') {
  console.log(`${where}: (${machineLoad()})`)
  console.log(
    `${where}: Load → first Live TV row ${load.toFixed(0)} ms; fetch + parse alone ${reference.toFixed(0)} ms; ratio ${(load / reference).toFixed(2)}× ${goal}`,
  )
  console.log(
    `${where}: fetch + parse ${reference.toFixed(0)} ms; in Node ${nodeMs.toFixed(0)} ms; ratio ${(reference / nodeMs).toFixed(2)}× (goal ≤ 1.5×)`,
  )
  console.log(
    `${where}: next channel with ${ENTRIES} loaded: controller work ${step.own.toFixed(3)} ms (mean of ${step.presses} presses in a row), to the next frame ${step.framed.toFixed(1)} ms (one frame: 16.7 ms)`,
  )
}

const provider = await startFakeProvider()
try {
  const url = `${provider.url}/generated.m3u?entries=${ENTRIES}`
  const reference = await referenceBundle('reference-load.ts')
  console.log(`Controller benchmark: ${ENTRIES}-entry M3U from the fake provider, median of ${ROUNDS} rounds`)
  const nodeMs = await inNode(url)
  report('Chromium', await inBareChromium('bench-app', (run) => measure(run, reference, url)), nodeMs)
  const driven = await inChromium('bench-app', (run) => measure(run, reference, url))
  report('Chromium under Playwright', driven, nodeMs, '(beside the bare figure)')
  if (process.env.DISPLAY)
    report('Real window', await inWindow('bench-app', (run) => measure(run, reference, url)), nodeMs)
  else console.log('Real window: run under xvfb-run (scripts/bench does) to measure it')
} finally {
  await provider.close()
}
