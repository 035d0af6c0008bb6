// Runs one contender on one file in a process of its own, so peak memory is its own.
// Prints { coldMs, medianMs, peakMb, entries } as JSON.
import { readFileSync } from 'node:fs'
import { CONTENDERS } from './m3u-parsers.mjs'

const [name, file, runs = '7'] = process.argv.slice(2)
const parse = await CONTENDERS[name]()
const text = readFileSync(file, 'utf8')
globalThis.gc?.()
const baselineKb = process.resourceUsage().maxRSS

let started = performance.now()
let entries = parse(text).length
const coldMs = performance.now() - started
const peakMb = (process.resourceUsage().maxRSS - baselineKb) / 1024

const times = []
for (let i = 0; i < Number(runs); i++) {
  started = performance.now()
  entries = parse(text).length
  times.push(performance.now() - started)
}
times.sort((a, b) => a - b)
process.stdout.write(JSON.stringify({ coldMs, medianMs: times[Math.floor(times.length / 2)], peakMb, entries }))
