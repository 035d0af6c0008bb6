// Cold start to the first frame with content: the program (its GTK window and web view
// showing the page's splash) against a bare WebKitGTK program that loads a small inline page,
// started alternately on the same display and timed by the same watcher. For the program also
// the Home shown (its Playlists tile, marked by its accent colour, appears) and the first usable
// Home: from then on the watcher clicks the Settings tile, and counts the Home as usable once a
// click has opened Settings.
//   node bench/page/first_frame.bench.mjs [rounds, default 7]    (needs DISPLAY, e.g. under xvfb-run)
import { execFileSync } from 'node:child_process'
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { buildDir } from '../../tests/e2e/support/paths.mjs'
import { median } from './support.mjs'

const ROUNDS = Number(process.argv[2] ?? 7)
const watch = join(buildDir, 'bench/first_frame/frame_watch')
const dataHome = mkdtempSync(join(tmpdir(), 'kelvo-first-frame-'))
// Where the fresh program's Home shows its tiles in the 1280 × 800 window at the display's
// corner: the Settings tile to click, and a spot of the Playlists tile.
const USABLE = ['--usable', '786,435,370,480']
const contenders = {
  program: [...USABLE, join(buildDir, 'kelvo')],
  bare: [join(buildDir, 'bench/first_frame/bare_webview')],
}
const env = { ...process.env, XDG_DATA_HOME: dataHome }
const seconds = { program: [], bare: [], home: [], usable: [] }
try {
  for (let round = 0; round < ROUNDS; round++) {
    for (const [name, command] of Object.entries(contenders)) {
      const [frame, home, usable] = execFileSync(watch, command, { env, encoding: 'utf8' }).trim().split(' ')
      seconds[name].push(Number(frame))
      if (name === 'program') {
        seconds.home.push(Number(home))
        seconds.usable.push(Number(usable))
      }
    }
  }
} finally {
  rmSync(dataHome, { recursive: true, force: true })
}
const show = (values) =>
  `median ${median(values).toFixed(3)} s (${Math.min(...values).toFixed(3)}–${Math.max(...values).toFixed(3)})`
const ratio = (values) => (median(values) / median(seconds.bare)).toFixed(2)
console.log(`first frame with content, ${ROUNDS} starts each, alternating`)
console.log(`  program, splash:                 ${show(seconds.program)}`)
console.log(`  program, Home shown:             ${show(seconds.home)}`)
console.log(`  program, Home answers a click:   ${show(seconds.usable)}`)
console.log(`  bare WebKitGTK:                  ${show(seconds.bare)}`)
console.log(
  `  ratio program/bare: splash ${ratio(seconds.program)} (goal <= 1.2), usable Home ${ratio(seconds.usable)}`,
)
