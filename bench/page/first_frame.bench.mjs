// Cold start to the first frame with content: the program (its GTK window and web view
// showing the page's splash) against a bare WebKitGTK program that loads a small inline page,
// started alternately on the same display and timed by the same watcher.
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
const contenders = {
  program: [join(buildDir, 'kelvo')],
  bare: [join(buildDir, 'bench/first_frame/bare_webview')],
}
const env = { ...process.env, XDG_DATA_HOME: dataHome }
const seconds = { program: [], bare: [] }
try {
  for (let round = 0; round < ROUNDS; round++) {
    for (const [name, command] of Object.entries(contenders)) {
      seconds[name].push(Number(execFileSync(watch, command, { env, encoding: 'utf8' })))
    }
  }
} finally {
  rmSync(dataHome, { recursive: true, force: true })
}
const show = (values) =>
  `median ${median(values).toFixed(3)} s (${Math.min(...values).toFixed(3)}–${Math.max(...values).toFixed(3)})`
console.log(`first frame with content, ${ROUNDS} starts each, alternating`)
console.log(`  program:            ${show(seconds.program)}`)
console.log(`  bare WebKitGTK:     ${show(seconds.bare)}`)
console.log(`  ratio program/bare: ${(median(seconds.program) / median(seconds.bare)).toFixed(2)} (goal <= 1.2)`)
