// The poster grid on a 100,000-title movie catalogue from the fake provider, in Chromium
// (loopback back end) and in the real window (WebKitGTK under Xvfb): a category switch, a search
// keystroke (after its 200 ms pause) and a sort change, each against the same operation on a
// minimal reference grid (plain array filter + sort + TanStack Virtual rows) in the same page;
// and the row elements in the page beyond the visible ones while scrolling to the end.
// Run: node bench/poster-grid.bench.mjs [titles]   (expects the test build, BUILD_DIR as for tests)
import { buildMovieCatalogue } from '../tests/fake-provider/catalogue.mjs'
import { startFakeProvider } from '../tests/fake-provider/server.mjs'
import { inChromium, inWindow } from './page/page-sessions.mjs'
import { bundleForPage, machineLoad } from './page/support.mjs'

const TITLES = Number(process.argv[2] ?? 100_000)
const CATEGORIES = 100
const ROUNDS = 5
const SCROLL_STEPS = 120

// Runs in the page: presses the button or tab whose name starts with `name`; false while there is none.
function press(name) {
  const node = [...document.querySelectorAll('button, [role="tab"]')].find((element) =>
    (element.getAttribute('aria-label') ?? element.textContent).trim().startsWith(name),
  )
  if (!node) return false
  if (node.getAttribute('role') === 'tab') node.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }))
  else node.click()
  return true
}

// Runs in the page: types into the field labelled `label`; false while there is none.
function fill({ label, value }) {
  const id = [...document.querySelectorAll('label')].find((node) => node.textContent === label)?.htmlFor
  const field = id && document.getElementById(id)
  if (!field) return false
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, value)
  field.dispatchEvent(new Event('input', { bubbles: true }))
  return true
}

function hasButton(name) {
  return document.querySelector(`button[aria-label="${name}"]`) !== null
}

function gridCaption() {
  return document.querySelector('p[aria-live="polite"]')?.textContent ?? ''
}

/** Polls `probe` in the page (each call short, as WebDriver allows) until it returns `wanted`. */
async function until(run, probe, arg, wanted = true) {
  for (let i = 0; i < 2400; i++) {
    if ((await run(probe, arg)) === wanted) return
    await new Promise((resolve) => setTimeout(resolve, 50))
  }
  throw new Error(`timed out waiting for ${probe.name}(${JSON.stringify(arg)})`)
}

/** Logs the account in through the Playlists screen and opens Movies with the whole catalogue. */
async function openMovies(run, server) {
  await until(run, press, 'Playlists')
  await until(run, press, 'Xtream Codes')
  for (const [label, value] of [
    ['Server URL', server],
    ['Username', 'user'],
    ['Password', 'pass'],
  ])
    await until(run, fill, { label, value })
  await until(run, press, 'Login')
  await until(run, hasButton, 'Open TV guide')
  await until(run, press, 'Back to Home')
  await until(run, press, 'Movies')
  await until(run, gridCaption, undefined, `All (${TITLES})`)
}

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)]

/** Steps the grid from top to end; the most row elements at one time beyond the visible ones. */
async function extraRowsWhileScrolling(bench, selector) {
  let extra = 0
  let rows = 0
  for (let step = 0; step <= SCROLL_STEPS; step++) {
    const { drawn, visible } = await bench('.rowsAt', selector, step / SCROLL_STEPS)
    extra = Math.max(extra, drawn - visible)
    rows = Math.max(rows, drawn)
  }
  return { extra, rows }
}

/** Every operation `ROUNDS` times each way on both grids; `run(fn, arg)` evaluates in the page. */
async function measure(run, bundle, server) {
  await openMovies(run, server)
  await run(new Function(bundle))
  const bench = (method, ...args) =>
    run(
      ({ method, args }) => {
        const [object, name] = method.split('.')
        const target = object ? window.__kelvoGridBench[object] : window.__kelvoGridBench
        return target[name](...args)
      },
      { method, args },
    )

  const real = { category: [], search: [], sort: [] }
  for (let round = 0; round < ROUNDS; round++) {
    real.category.push(await bench('real.category', 'Sports'), await bench('real.category', 'Kids 11'))
    await bench('real.category', 'All')
    real.search.push(await bench('real.search', '7'), await bench('real.search', ''))
    real.sort.push(await bench('real.sort', 'Name A-Z'), await bench('real.sort', 'Date Added (Latest First)'))
  }
  const rows = await extraRowsWhileScrolling(bench, '[data-testid="poster-grid"]')

  await bench('reference.load', server, 'user', 'pass')
  await bench('reference.mount')
  const reference = { category: [], search: [], sort: [] }
  for (let round = 0; round < ROUNDS; round++) {
    reference.category.push(
      await bench('reference.change', { category: '102' }),
      await bench('reference.change', { category: '111' }),
    )
    await bench('reference.change', { category: 'all' })
    reference.search.push(await bench('reference.change', { term: '7' }), await bench('reference.change', { term: '' }))
    reference.sort.push(
      await bench('reference.change', { order: 'name-asc' }),
      await bench('reference.change', { order: 'date-desc' }),
    )
  }
  const referenceRows = await extraRowsWhileScrolling(bench, '[data-reference-grid]')
  await bench('reference.unmount')
  return { real, reference, rows, referenceRows }
}

function report(where, { real, reference, rows, referenceRows }) {
  console.log(`${where}: (${machineLoad()})`)
  for (const [name, label] of [
    ['category', 'category switch'],
    ['search', 'search keystroke (after the 200 ms pause)'],
    ['sort', 'sort change'],
  ]) {
    const own = median(real[name])
    const base = median(reference[name])
    console.log(
      `${where}: ${label}: grid ${own.toFixed(1)} ms, reference ${base.toFixed(1)} ms, ratio ${(own / base).toFixed(2)}× (goal ≤ 1.5×)`,
    )
  }
  console.log(
    `${where}: while scrolling to the end: at most ${rows.extra} row elements beyond the visible ones (goal ≤ 8), ${rows.rows} in all; reference ${referenceRows.extra}`,
  )
}

const provider = await startFakeProvider({
  xtream: { catalogue: buildMovieCatalogue({ categoryCount: CATEGORIES, perCategory: TITLES / CATEGORIES }) },
})
try {
  const bundle = await bundleForPage('bench/page/reference-grid.tsx', 'kelvoGridBench')
  console.log(`Poster grid benchmark: ${TITLES} movies in ${CATEGORIES} categories, median of ${ROUNDS * 2} changes`)
  report('Chromium', await inChromium('bench-grid', (run) => measure(run, bundle, provider.url)))
  if (process.env.DISPLAY)
    report('Real window', await inWindow('bench-grid', (run) => measure(run, bundle, provider.url)))
  else console.log('Real window: run under xvfb-run (scripts/bench does) to measure it')
} finally {
  await provider.close()
}
