// The page's main thread while a large list loads: the longest stall (gap between 5 ms ticks, and
// the longest reported long task) from pressing Load / Login until Live TV paints its first row,
// against the same flows over a small list in a fresh page of the same web view (what opening
// Live TV and starting its first stream cost there whatever the list), in Chromium and in the
// real window. Goal: no stall over 50 ms at any list size.
// Run: node bench/catalogue-stall.bench.mjs   (expects the test build, BUILD_DIR as for tests)
import { startFakeProvider } from '../tests/fake-provider/server.mjs'
import { backHome } from '../tests/e2e/support/app_flows.mjs'
import { ui } from '../tests/e2e/support/ui_driver.mjs'
import { inChromium, inWindow } from './page/page-sessions.mjs'
import { startTicks, stopTicks } from './page/stall-watch.mjs'
import { machineLoad } from './page/support.mjs'

const CATEGORIES = 50
const LARGE = {
  m3uEntries: Number(process.env.M3U_ENTRIES ?? 1_000_000),
  xtreamPerCategory: Number(process.env.XTREAM_PER_CATEGORY ?? 5_000),
}
const SMALL = { m3uEntries: 2_000, xtreamPerCategory: 40 }

const firstRow = '//*[@data-row="channel"]'

async function watched(run, action) {
  await run(startTicks)
  await action()
  await new Promise((resolve) => setTimeout(resolve, 200))
  return run(stopTicks)
}

// An M3U load and then an Xtream login (over the M3U's list) in one fresh page, each watched from
// its press.
async function measure(run, program, size) {
  const d = program.driver
  await d.click(ui.buttonStarting('Playlists'))
  await d.fill(ui.field('M3U URL'), `${size.m3u.url}/generated.m3u?entries=${size.m3uEntries}`)
  const m3u = await watched(run, async () => {
    await d.click(ui.button('Load'))
    await d.waitFor(firstRow, 120_000)
  })
  await backHome(d)
  await d.click(ui.buttonStarting('Playlists'))
  await d.click(ui.tab('Xtream Codes'))
  await d.fill(ui.field('Server URL'), size.xtream.url)
  await d.fill(ui.field('Username'), 'user')
  await d.fill(ui.field('Password'), 'pass')
  const xtream = await watched(run, async () => {
    await d.click(ui.button('Login'))
    await d.waitFor(firstRow, 120_000)
  })
  return { m3u, xtream }
}

async function inBoth(open, name, sizes) {
  const large = await open(`${name}-large`, (run, program) => measure(run, program, sizes.large))
  const small = await open(`${name}-small`, (run, program) => measure(run, program, sizes.small))
  return { large, small }
}

function report(where, { large, small }) {
  console.log(`${where}: (${machineLoad()})`)
  const ms = (value) => `${value.toFixed(0)} ms`
  const rows = [
    ['m3u', `M3U, ${LARGE.m3uEntries} entries`, `${SMALL.m3uEntries}`],
    ['xtream', `Xtream, ${CATEGORIES * LARGE.xtreamPerCategory} live streams`, `${CATEGORIES * SMALL.xtreamPerCategory}`],
  ]
  for (const [key, what, smallCount] of rows) {
    const [load, reference] = [large[key], small[key]]
    console.log(
      `${where}: ${what}: longest stall ${ms(load.gap)} (long task ${ms(load.longTask)}); the same with ${smallCount} ${ms(reference.gap)} (long task ${ms(reference.longTask)}); ratio ${(load.gap / reference.gap).toFixed(2)}× (goal: stall ≤ 50 ms)`,
    )
  }
}

const m3u = await startFakeProvider()
const xtream = (perCategory) => startFakeProvider({ xtream: { size: { categoryCount: CATEGORIES, perCategory } } })
const sizes = {
  large: { ...LARGE, m3u, xtream: await xtream(LARGE.xtreamPerCategory) },
  small: { ...SMALL, m3u, xtream: await xtream(SMALL.xtreamPerCategory) },
}
try {
  console.log('Catalogue stall benchmark: the main thread while a large list loads, against a small list')
  report('Chromium', await inBoth(inChromium, 'bench-stall', sizes))
  if (process.env.DISPLAY) report('Real window', await inBoth(inWindow, 'bench-stall', sizes))
  else console.log('Real window: run under xvfb-run (scripts/bench does) to measure it')
} finally {
  await m3u.close()
  await sizes.large.xtream.close()
  await sizes.small.xtream.close()
}
