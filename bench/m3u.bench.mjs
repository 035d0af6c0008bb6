// M3U parsing: our parser against iptv-playlist-parser and m3u8-parser.
// Speed and peak memory on a generated 100,000-entry playlist and on one entry whose #EXTINF
// line runs to 2 MB; correctness (name, URL and attributes) on the real fixtures.
// Run: node bench/m3u.bench.mjs [entries]
import { execFileSync } from 'node:child_process'
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { fileURLToPath } from 'node:url'
import { CONTENDERS } from './m3u-parsers.mjs'
import { generatePlaylist } from '../tests/fake-provider/playlists.mjs'
import { countCorrect, expectedEntries } from './m3u-truth.mjs'

const ENTRIES = Number(process.argv[2] ?? 100_000)
const here = fileURLToPath(new URL('.', import.meta.url))
const fixturesDir = process.env.KELVO_FIXTURES_DIR ?? fileURLToPath(new URL('../tests/fixtures/real', import.meta.url))
const names = Object.keys(CONTENDERS)

/** One entry whose attributes fill megabytes before the name comma. */
function longExtinfPlaylist() {
  return `#EXTM3U\n#EXTINF:-1 tvg-id="long" ${'x-attr="v" '.repeat(180_000)}group-title="G",Long\nhttp://stream.example.com/long.ts\n`
}

function speedAndMemory(label, text) {
  const dir = mkdtempSync(join(tmpdir(), 'm3u-bench-'))
  const file = join(dir, 'input.m3u')
  writeFileSync(file, text)
  const expected = expectedEntries(text).length
  console.log(`\n${label}: ${(text.length / 1e6).toFixed(1)} MB`)
  const results = {}
  for (const name of names) {
    const out = execFileSync(process.execPath, ['--expose-gc', join(here, 'm3u-run-one.mjs'), name, file], { encoding: 'utf8' })
    results[name] = JSON.parse(out)
  }
  rmSync(dir, { recursive: true })
  const ours = results.ours.medianMs
  console.log('parser                 median ms   cold ms   ×ours   peak RSS +MB   entries')
  for (const name of names) {
    const r = results[name]
    const ratio = (r.medianMs / ours).toFixed(1)
    console.log(
      `${name.padEnd(22)} ${r.medianMs.toFixed(1).padStart(9)} ${r.coldMs.toFixed(1).padStart(9)} ${ratio.padStart(7)} ${r.peakMb.toFixed(1).padStart(14)} ${String(r.entries).padStart(9)}/${expected}`,
    )
  }
  return results
}

async function correctness() {
  const parsers = Object.fromEntries(await Promise.all(names.map(async (name) => [name, await CONTENDERS[name]()])))
  const files = readdirSync(join(fixturesDir, 'm3u')).filter((f) => /\.m3u8?$/.test(f)).sort()
  const totals = Object.fromEntries(names.map((name) => [name, 0]))
  let expectedTotal = 0
  console.log(`\nCorrect entries on the real playlists (${join(fixturesDir, 'm3u')})`)
  console.log(`${'file'.padEnd(46)} ${'expected'.padStart(8)} ${names.map((n) => n.padStart(22)).join('')}`)
  for (const file of files) {
    const text = readFileSync(join(fixturesDir, 'm3u', file), 'utf8')
    const expected = expectedEntries(text)
    expectedTotal += expected.length
    const cells = names.map((name) => {
      let correct
      try {
        correct = countCorrect(expected, parsers[name](text))
      } catch {
        correct = 0
      }
      totals[name] += correct
      return String(correct).padStart(22)
    })
    console.log(`${file.padEnd(46)} ${String(expected.length).padStart(8)} ${cells.join('')}`)
  }
  console.log(`${'total'.padEnd(46)} ${String(expectedTotal).padStart(8)} ${names.map((n) => String(totals[n]).padStart(22)).join('')}`)
}

speedAndMemory(`Generated playlist, ${ENTRIES} entries`, generatePlaylist(ENTRIES))
speedAndMemory('One #EXTINF line of 2 MB', longExtinfPlaylist())
await correctness()
