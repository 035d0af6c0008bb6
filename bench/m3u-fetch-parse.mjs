// The reference of the in-page M3U load: Node fetching the same URL and parsing it with the
// same parser, in a process of its own (not the one serving the playlist).
// Prints the milliseconds of each round as JSON.
//   node bench/m3u-fetch-parse.mjs <url> [rounds]
import { CONTENDERS } from './m3u-parsers.mjs'

const [url, rounds = '3'] = process.argv.slice(2)
const parse = await CONTENDERS.ours()
const times = []
for (let round = 0; round < Number(rounds); round++) {
  const started = performance.now()
  const response = await fetch(url)
  if (!response.ok) throw new Error(`HTTP ${response.status}`)
  if (parse(await response.text()).length === 0) throw new Error('no entries')
  times.push(performance.now() - started)
}
process.stdout.write(JSON.stringify(times))
