// The Live TV channel list on 100,000 channels in 500 groups, in Chromium (loopback back end)
// and in the real window (WebKitGTK under Xvfb), against a minimal TanStack Virtual list of the
// same rows in the same page: first paint, opening and closing a group, the row elements alive
// while scrolling through, and a search's work after the debounce.
// Run: node bench/live-list.bench.mjs   (expects the test build, BUILD_DIR as for tests)
import { launchChromium } from '../tests/e2e/support/chromium.mjs'
import { startLoopback } from '../tests/e2e/support/loopback.mjs'
import { scratchFolder } from '../tests/e2e/support/paths.mjs'
import { bundleForPage } from './page/support.mjs'

const ROUNDS = 5

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)]
const call = (name, arg) => [([fn, value]) => window.__liveListBench[fn](value), [name, arg]]

/** The measurements in one page; `run(fn, arg)` evaluates in it. */
async function measure(run, bundle) {
  for (let i = 0; i < 600 && !(await run(() => document.body.innerText.includes('Playlists'))); i++) {
    await new Promise((resolve) => setTimeout(resolve, 50))
  }
  await run(new Function(bundle))
  const bench = (name, arg) => run(...call(name, arg))
  const paint = { product: [], reference: [] }
  const toggles = { product: [], reference: [] }
  let scroll
  const searches = []
  for (let round = 0; round < ROUNDS; round++) {
    paint.reference.push(await bench('firstPaint', 'reference'))
    toggles.reference.push(await bench('referenceToggle'))
    paint.product.push(await bench('firstPaint', 'product'))
    toggles.product.push(await bench('toggleGroup').catch((error) => ({ open: NaN, close: NaN, error })))
    if (round === 0) scroll = await bench('scrollThrough')
    searches.push(await bench('searchKeystroke', 'channel 12'))
  }
  const toggle = (list, key) => median(list.map((t) => t[key]))
  return {
    paint: { product: median(paint.product), reference: median(paint.reference) },
    open: { product: toggle(toggles.product, 'open'), reference: toggle(toggles.reference, 'open') },
    close: { product: toggle(toggles.product, 'close'), reference: toggle(toggles.reference, 'close') },
    scroll,
    search: {
      filter: median(searches.map((s) => s.filter)),
      painted: median(searches.map((s) => s.painted)),
      hits: searches[0].hits,
    },
  }
}

function report(where, m) {
  const ratio = ({ product, reference }, goal, what) =>
    console.log(
      `${where}: ${what} ${product.toFixed(1)} ms vs reference ${reference.toFixed(1)} ms; ratio ${(product / reference).toFixed(2)}× (goal ≤ ${goal}×)`,
    )
  ratio(m.paint, 1.5, 'first paint of the open "All Channels" list')
  ratio(m.open, 1.5, 'opening a group header')
  ratio(m.close, 1.5, 'closing a group header')
  console.log(
    `${where}: scrolling top to bottom (${m.scroll.steps} steps): at most ${m.scroll.most} row elements; visible ${m.scroll.visible} + 12 = ${m.scroll.visible + 12} allowed`,
  )
  console.log(
    `${where}: search keystroke after the debounce on 100000 names: filter ${m.search.filter.toFixed(1)} ms (goal ≤ 30 ms); to the painted list of ${m.search.hits} hits ${m.search.painted.toFixed(1)} ms`,
  )
}

async function inChromium(bundle) {
  const data = scratchFolder('bench-live-data')
  const profile = scratchFolder('bench-live-profile')
  const host = await startLoopback({ dataHome: data.path })
  const context = await launchChromium(profile.path)
  try {
    const page = context.pages()[0] ?? (await context.newPage())
    await page.goto(host.url)
    return await measure((fn, arg) => page.evaluate(fn, arg), bundle)
  } finally {
    await context.close()
    await host.stop()
    data.remove()
    profile.remove()
  }
}

async function inWindow(bundle) {
  const { openWindow } = await import('../tests/window/support/window_session.mjs')
  const data = scratchFolder('bench-live-window')
  const session = await openWindow({ dataHome: data.path })
  try {
    return await measure((fn, arg) => session.browser.execute(fn, arg), bundle)
  } finally {
    await session.closeFromPage().catch(() => {})
    await session.close()
    data.remove()
  }
}

const bundle = await bundleForPage('bench/page/live-list.tsx', 'kelvoLiveListBench')
console.log(`Live TV list benchmark: 100000 channels in 500 groups, median of ${ROUNDS} rounds`)
report('Chromium', await inChromium(bundle))
if (process.env.DISPLAY) report('Real window', await inWindow(bundle))
else console.log('Real window: run under xvfb-run (scripts/bench does) to measure it')
