// The Live TV channel list on 100,000 channels in 500 groups, in Chromium (loopback back end)
// and in the real window (WebKitGTK under Xvfb), against a minimal TanStack Virtual list of the
// same rows in the same page: first paint of a loaded list, opening and closing a group, the row
// elements alive while scrolling through, and a search's work after the debounce. How the list
// is loaded and how every figure is timed: bench/page/live-list.tsx.
// Run: node bench/live-list.bench.mjs   (expects the test build, BUILD_DIR as for tests)
import { inChromium, inWindow } from './page/page-sessions.mjs'
import { bundleForPage, machineLoad, median } from './page/support.mjs'

const ROUNDS = 5
// Toggles and floors are a frame or two each, where one missed frame is half the figure: several a round.
const SAMPLES = 4

const call = (name, arg) => [([fn, value]) => window.__liveListBench[fn](value), [name, arg]]
const medianOf = (list, key) => median(list.map((entry) => entry[key]))
const pair = (product, reference, key) => ({ product: medianOf(product, key), reference: medianOf(reference, key) })

/** The measurements in one page; `run(fn, arg)` evaluates in it. */
async function measure(run, bundle) {
  for (let i = 0; i < 600 && !(await run(() => document.body.innerText.includes('Playlists'))); i++) {
    await new Promise((resolve) => setTimeout(resolve, 50))
  }
  await run(new Function(bundle))
  const bench = (name, arg) => run(...call(name, arg))
  const paint = { product: [], reference: [] }
  const toggles = { product: [], reference: [] }
  const floors = []
  const firstSearches = []
  const searches = []
  let scroll
  for (let round = 0; round < ROUNDS; round++) {
    for (let i = 0; i < SAMPLES; i++) floors.push(await bench('frameFloor'))
    paint.reference.push(await bench('firstPaint', 'reference'))
    for (let i = 0; i < SAMPLES; i++) toggles.reference.push(await bench('referenceToggle'))
    paint.product.push(await bench('firstPaint', 'product'))
    for (let i = 0; i < SAMPLES; i++) toggles.product.push(await bench('toggleGroup'))
    if (round === 0) scroll = await bench('scrollThrough')
    firstSearches.push(await bench('searchKeystroke', 'channel 1'))
    searches.push(await bench('searchKeystroke', 'channel 12'))
  }
  return {
    paint: pair(paint.product, paint.reference, 'paint'),
    floor: medianOf(floors, 'floor'),
    open: pair(toggles.product, toggles.reference, 'open'),
    close: pair(toggles.product, toggles.reference, 'close'),
    scroll,
    search: {
      first: medianOf(firstSearches, 'filter'),
      filter: medianOf(searches, 'filter'),
      painted: medianOf(searches, 'painted'),
      hits: searches[0].hits,
    },
  }
}

function report(where, m) {
  console.log(`${where}: (${machineLoad()})`)
  // Each figure, and again beyond the two frames every one of them waits for (the floor).
  const ratio = ({ product, reference }, goal, what) => {
    const [ownNet, baseNet] = [product - m.floor, reference - m.floor]
    // Within a millisecond of the floor the reference leaves nothing to divide by.
    const netRatio = baseNet >= 1 ? `${(ownNet / baseNet).toFixed(2)}×` : 'no ratio (the reference is at the floor)'
    console.log(
      `${where}: ${what} ${product.toFixed(1)} ms vs reference ${reference.toFixed(1)} ms; ratio ${(product / reference).toFixed(2)}× (goal ≤ ${goal}×); beyond the two-frame floor ${ownNet.toFixed(1)} vs ${baseNet.toFixed(1)} ms, ${netRatio}`,
    )
  }
  console.log(
    `${where}: two-frame floor (one character changed in a corner of the page, to the frame after the one that shows it) ${m.floor.toFixed(1)} ms`,
  )
  ratio(m.paint, 1.5, 'first paint of a loaded list, "All Channels" open (its A–Z order came with the load)')
  ratio(m.open, 1.5, 'opening the "All Channels" group by its header')
  ratio(m.close, 1.5, 'closing it by its header')
  console.log(
    `${where}: scrolling top to bottom (${m.scroll.steps} steps): at most ${m.scroll.most} row elements; visible ${m.scroll.visible} + 12 = ${m.scroll.visible + 12} allowed`,
  )
  console.log(
    `${where}: search keystroke after the debounce on 100000 names: filter ${m.search.filter.toFixed(1)} ms (goal ≤ 30 ms; a list's first search, lower-casing the names, ${m.search.first.toFixed(1)} ms); to the painted list of ${m.search.hits} hits ${m.search.painted.toFixed(1)} ms`,
  )
}

const bundle = await bundleForPage('bench/page/live-list.tsx', 'kelvoLiveListBench')
console.log(
  `Live TV list benchmark: 100000 channels in 500 groups, median of ${ROUNDS} rounds (${SAMPLES} toggles and floors a round)`,
)
report('Chromium', await inChromium('bench-live', (run) => measure(run, bundle)))
if (process.env.DISPLAY) report('Real window', await inWindow('bench-live', (run) => measure(run, bundle)))
else console.log('Real window: run under xvfb-run (scripts/bench does) to measure it')
