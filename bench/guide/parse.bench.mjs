// The guide's parse alone (body bytes → decoder → XMLTV reader → programmes) on the generated
// 110 MB guide, against saxes in Node on the same text, in the same run: in Node, in
// JavaScriptCore's shell (`jsc`, the engine of the real window), in a Chromium page and in the
// real window's page (WebKitGTK, under Xvfb). Each engine reads the body both ways the import can:
// as text (XmlTextDecoder, then `write`) and as UTF-8 bytes (XmlUtf8Decoder, then `writeUtf8`),
// warmed up once, then the median of its rounds. The programmes are held 40,000 at a time, as
// the import's chunker holds them, so the collector sees what it would. The shell has no
// TextDecoder or TextEncoder: it reads bytes only, with a stand-in decoder for the first bytes.
// Run: node bench/guide/parse.bench.mjs [channels] [programmes per channel] [rounds]
//   (the real window expects the test build; GUIDE_PARSE_ONLY=node,jsc,chromium,window picks engines)
import { execFileSync } from 'node:child_process'
import { existsSync, readFileSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { SaxesParser } from 'saxes'
import { launchChromium } from '../../tests/e2e/support/chromium.mjs'
import { scratchFolder } from '../../tests/e2e/support/paths.mjs'
import { bundleForPage, machineLoad, median, serveFolder } from '../page/support.mjs'
import { guidePath, writeGuide } from './make-guide.mjs'

const CHANNELS = Number(process.argv[2] ?? 2000)
const PER_CHANNEL = Number(process.argv[3] ?? 450)
const ROUNDS = Number(process.argv[4] ?? 5)
const ONLY = process.env.GUIDE_PARSE_ONLY?.split(',')

// Runs in any engine: `lib` is the bundle's exports, `now()` milliseconds. One round unmeasured
// first, then `rounds` measured ones.
function timeParse(lib, bytes, rounds, now, asText) {
  const PIECE = 64 * 1024
  const HELD = 40_000
  const parseOnce = () => {
    let count = 0
    let held = []
    const parser = new lib.XmltvStreamParser((programme) => {
      count += 1
      held.push(programme)
      if (held.length === HELD) held = []
    })
    if (asText) {
      const decoder = new lib.XmlTextDecoder('application/xml')
      for (let at = 0; at < bytes.length; at += PIECE) parser.write(decoder.push(bytes.subarray(at, at + PIECE)))
      parser.write(decoder.end())
    } else {
      const decoder = new lib.XmlUtf8Decoder('application/xml')
      for (let at = 0; at < bytes.length; at += PIECE) parser.writeUtf8(decoder.push(bytes.subarray(at, at + PIECE)))
      parser.writeUtf8(decoder.end())
    }
    parser.close()
    return count
  }
  const programmes = parseOnce()
  const times = []
  for (let round = 0; round < rounds; round++) {
    const start = now()
    parseOnce()
    times.push(now() - start)
  }
  return { programmes, times }
}

// The shell's TextDecoder, for the document's first bytes (ASCII here).
function shellDecoder() {
  globalThis.TextDecoder = class {
    encoding = 'utf-8'
    decode(bytes) {
      let text = ''
      for (let at = 0; bytes && at < bytes.length; at++) text += String.fromCharCode(bytes[at])
      return text
    }
  }
}

function inNode(bundle, path, asText) {
  const lib = new Function(`${bundle}; return kelvoGuideParse`)()
  return timeParse(lib, new Uint8Array(readFileSync(path)), ROUNDS, () => performance.now(), asText)
}

function inShell(bundle, path, folder) {
  if (!existsSync('/usr/bin/jsc')) return { failure: 'no jsc (Debian package libjavascriptcoregtk-4.0-bin)' }
  const script = join(folder, 'parse-shell.js')
  const bytes = `readFile(${JSON.stringify(path)}, 'binary')`
  writeFileSync(
    script,
    [
      `(${shellDecoder})()`,
      bundle,
      `print(JSON.stringify((${timeParse})(kelvoGuideParse, ${bytes}, ${ROUNDS}, () => preciseTime() * 1000, false)))`,
    ].join(';\n'),
  )
  return JSON.parse(execFileSync('jsc', [script], { encoding: 'utf8', maxBuffer: 1 << 20 }))
}

// Installed in a page: fetches the guide, then times its parse there.
function pageTimer(timeParse) {
  globalThis.timeGuideParse = ({ url, rounds, asText }) =>
    fetch(url)
      .then((response) => response.arrayBuffer())
      .then((body) =>
        timeParse(globalThis.kelvoGuideParse, new Uint8Array(body), rounds, () => performance.now(), asText),
      )
}

const pageSetup = (bundle) => [bundle, `(${pageTimer})(${timeParse})`]

async function inChromium(bundle, url, asText) {
  const profile = scratchFolder('bench-guide-parse-profile')
  const context = await launchChromium(profile.path)
  try {
    const page = context.pages()[0] ?? (await context.newPage())
    for (const script of pageSetup(bundle)) await page.evaluate(script)
    return await page.evaluate((arg) => globalThis.timeGuideParse(arg), { url, rounds: ROUNDS, asText })
  } finally {
    await context.close()
    profile.remove()
  }
}

async function inWindow(bundle, url, asText) {
  const { openWindow } = await import('../../tests/window/support/window_session.mjs')
  const data = scratchFolder('bench-guide-parse-window')
  const session = await openWindow({ dataHome: data.path })
  try {
    const { browser } = session
    await browser.setTimeout({ script: 600_000 })
    for (const script of pageSetup(bundle)) await browser.execute(script)
    return await browser.executeAsync(
      (arg, done) => globalThis.timeGuideParse(arg).then(done, (error) => done({ failure: String(error) })),
      { url, rounds: ROUNDS, asText },
    )
  } finally {
    // Ended from the page, the program's web processes stop writing into the data folder.
    await session.closeFromPage().catch(() => {})
    await session.close()
    data.remove()
  }
}

function saxesInNode(path) {
  const text = readFileSync(path, 'utf8')
  const once = () => {
    const parser = new SaxesParser({ position: false })
    let programmes = 0
    parser.on('opentag', (tag) => {
      if (tag.name === 'programme') programmes += 1
    })
    for (let at = 0; at < text.length; at += 1 << 20) parser.write(text.slice(at, at + (1 << 20)))
    parser.close()
    return programmes
  }
  once()
  const times = []
  for (let round = 0; round < ROUNDS; round++) {
    const start = performance.now()
    once()
    times.push(performance.now() - start)
  }
  return median(times)
}

const folder = scratchFolder('bench-guide-parse')
const server = await serveFolder(folder.path)
try {
  const path = guidePath(folder.path)
  const size = await writeGuide(path, CHANNELS, PER_CHANNEL)
  const url = `${server.origin}/guide.xml`
  const bundle = await bundleForPage('bench/guide/parse-entry.ts', 'kelvoGuideParse')
  const saxes = saxesInNode(path)
  console.log(
    `Guide parse: ${(size / 1e6).toFixed(0)} MB XMLTV, ${CHANNELS} channels; saxes in Node ${(saxes / 1000).toFixed(2)} s (median of ${ROUNDS}); ${machineLoad()}`,
  )
  const engines = [
    ['Node', (asText) => inNode(bundle, path, asText)],
    ['JavaScriptCore shell', (asText) => (asText ? undefined : inShell(bundle, path, folder.path))],
    ['Chromium page', (asText) => inChromium(bundle, url, asText)],
    ...(process.env.DISPLAY ? [['Real window page', (asText) => inWindow(bundle, url, asText)]] : []),
  ]
  const keys = ['node', 'jsc', 'chromium', 'window']
  for (const [index, [engine, measure]] of engines.entries()) {
    if (ONLY && !ONLY.includes(keys[index])) continue
    for (const asText of [true, false]) {
      const timed = await measure(asText)
      if (!timed) continue
      const read = asText ? 'as text ' : 'as bytes'
      if (timed.failure) {
        console.log(`${engine}, ${read}: failed: ${timed.failure}`)
        continue
      }
      const { programmes, times } = timed
      const seconds = median(times) / 1000
      console.log(
        `${engine}, ${read}: ${programmes} programmes in ${seconds.toFixed(2)} s (median of ${ROUNDS}, best ${(Math.min(...times) / 1000).toFixed(2)} s); ${(median(times) / saxes).toFixed(2)}× saxes in Node; ${machineLoad()}`,
      )
    }
  }
  if (!process.env.DISPLAY) console.log('Real window page: run under xvfb-run to measure it')
} finally {
  server.close()
  folder.remove()
}
