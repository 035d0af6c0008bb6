// The page's main thread while a large list loads: the longest stall (gap between 5 ms ticks, and
// the longest reported long task) from pressing Load / Login until Live TV paints its first row,
// against the same page only fetching the same body on its own thread (the floor a fetch of that
// size sets where the page reads the body itself; the load reads it in the catalogue worker), in
// Chromium and in the real window. Goal: no stall over 50 ms at any list size.
// Run: node bench/catalogue-stall.bench.mjs   (expects the test build, BUILD_DIR as for tests)
import { startFakeProvider } from '../tests/fake-provider/server.mjs'
import { backHome } from '../tests/e2e/support/app_flows.mjs'
import { ui } from '../tests/e2e/support/ui_driver.mjs'
import { inChromium, inWindow } from './page/page-sessions.mjs'
import { startTicks, stopTicks } from './page/stall-watch.mjs'
import { referenceBundle } from './page/reference-bundle.mjs'
import { machineLoad } from './page/support.mjs'

const M3U_ENTRIES = Number(process.env.M3U_ENTRIES ?? 1_000_000)
const XTREAM = { categoryCount: 50, perCategory: Number(process.env.XTREAM_PER_CATEGORY ?? 5_000) }

async function watched(run, action) {
  await run(startTicks)
  await action()
  await new Promise((resolve) => setTimeout(resolve, 200))
  return run(stopTicks)
}

const firstRow = '//*[@data-row="channel"]'

async function measure(run, program, providers, reference) {
  const d = program.driver
  await run(new Function(reference))
  const fetchOnly = (url) => run((address) => window.__kelvoReferenceFetch(address), url)
  const rows = []
  const m3uUrl = `${providers.m3u.url}/generated.m3u?entries=${M3U_ENTRIES}`
  const m3uFloor = await watched(run, () => fetchOnly(m3uUrl))
  const m3u = await watched(run, async () => {
    await d.click(ui.buttonStarting('Playlists'))
    await d.fill(ui.field('M3U URL'), m3uUrl)
    await d.click(ui.button('Load'))
    await d.waitFor(firstRow, 120_000)
  })
  rows.push([`M3U, ${M3U_ENTRIES} entries`, m3u, m3uFloor])
  const streams = XTREAM.categoryCount * XTREAM.perCategory
  const xtreamUrl = `${providers.xtream.url}/player_api.php?username=user&password=pass&action=get_live_streams`
  const xtreamFloor = await watched(run, () => fetchOnly(xtreamUrl))
  const xtream = await watched(run, async () => {
    await backHome(d)
    await d.click(ui.buttonStarting('Playlists'))
    await d.click(ui.tab('Xtream Codes'))
    await d.fill(ui.field('Server URL'), providers.xtream.url)
    await d.fill(ui.field('Username'), 'user')
    await d.fill(ui.field('Password'), 'pass')
    await d.click(ui.button('Login'))
    await d.waitFor(firstRow, 120_000)
  })
  rows.push([`Xtream, ${streams} live streams`, xtream, xtreamFloor])
  return rows
}

function report(where, rows) {
  console.log(`${where}: (${machineLoad()})`)
  const ms = (value) => `${value.toFixed(0)} ms`
  for (const [what, load, floor] of rows)
    console.log(
      `${where}: ${what}: longest stall ${ms(load.gap)} (long task ${ms(load.longTask)}); fetch alone on the page's thread ${ms(floor.gap)} (long task ${ms(floor.longTask)}); ratio ${(load.gap / floor.gap).toFixed(2)}× (goal: stall ≤ 50 ms)`,
    )
}

const providers = { m3u: await startFakeProvider(), xtream: await startFakeProvider({ xtream: { size: XTREAM } }) }
const reference = await referenceBundle('reference-fetch.ts')
try {
  console.log('Catalogue stall benchmark: the main thread while a large list loads')
  report('Chromium', await inChromium('bench-stall', (run, program) => measure(run, program, providers, reference)))
  if (process.env.DISPLAY)
    report('Real window', await inWindow('bench-stall', (run, program) => measure(run, program, providers, reference)))
  else console.log('Real window: run under xvfb-run (scripts/bench does) to measure it')
} finally {
  await providers.m3u.close()
  await providers.xtream.close()
}
