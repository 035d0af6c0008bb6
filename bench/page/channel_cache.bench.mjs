// The channel cache in the real window: saving and reading 100,000 channels (the page's own
// cache module, in the page's IndexedDB), each against the goal of half a second.
//   node bench/page/channel_cache.bench.mjs [channels, default 100000]   (needs DISPLAY)
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { openWindow } from '../../tests/window/support/window_session.mjs'
import { bundleForPage, median } from './support.mjs'

const CHANNELS = Number(process.argv[2] ?? 100_000)
const ROUNDS = 3

// Runs in the page: saves and reads the list `rounds` times; seconds of each.
async function timeCache({ count, rounds }) {
  const { saveCachedChannels, readCachedChannels } = globalThis.__benchChannelCache
  const channels = Array.from({ length: count }, (_, i) => ({
    name: `Channel ${i}`,
    url: `http://stream.example.com/live/${i}.ts`,
    id: `channel-${i}.example`,
    logo: `http://logos.example.com/${i}.png`,
    group: `Group ${i % 50}`,
  }))
  const seconds = { save: [], read: [] }
  for (let round = 0; round < rounds; round++) {
    let begun = performance.now()
    await saveCachedChannels(channels)
    seconds.save.push((performance.now() - begun) / 1000)
    begun = performance.now()
    const read = await readCachedChannels()
    seconds.read.push((performance.now() - begun) / 1000)
    if (read?.length !== count) return { failure: `read ${read?.length} of ${count} channels` }
  }
  return seconds
}

const bundle = await bundleForPage('src/features/sources/channel-cache.ts', '__benchChannelCache')
const dataHome = mkdtempSync(join(tmpdir(), 'kelvo-channel-cache-'))
try {
  const window = await openWindow({ dataHome })
  try {
    const { browser } = window
    await browser.setTimeout({ script: 600_000 })
    await browser.execute(bundle)
    await browser.execute(`globalThis.timeCache = ${timeCache.toString()}`)
    const seconds = await browser.executeAsync(
      (args, done) => timeCache(args).then(done, (error) => done({ failure: String(error) })),
      { count: CHANNELS, rounds: ROUNDS },
    )
    if (seconds.failure) throw new Error(seconds.failure)
    const show = (values) => `${median(values).toFixed(3)} s (${values.map((v) => v.toFixed(3)).join(', ')})`
    console.log(`real window (WebKitGTK), ${CHANNELS} channels, median of ${ROUNDS} rounds (goal <= 0.5 s each)`)
    console.log(`  save: ${show(seconds.save)}`)
    console.log(`  read: ${show(seconds.read)}`)
  } finally {
    await window.close()
  }
} finally {
  rmSync(dataHome, { recursive: true, force: true })
}
