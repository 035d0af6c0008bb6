// What the page benchmarks share: a file server for the web view's own fetch(), the shell's
// page modules bundled for injection, the host's memory, and a display for the real window.
import { execFile } from 'node:child_process'
import os from 'node:os'
import { createReadStream, readFileSync, readdirSync, statSync } from 'node:fs'
import { createServer } from 'node:http'
import { join } from 'node:path'
import { promisify } from 'node:util'
import react from '@vitejs/plugin-react'
import { build } from 'vite'
import { repoRoot } from '../../tests/e2e/support/paths.mjs'

const run = promisify(execFile)

/** Serves the files of `folder` to any origin (so the web view's own fetch() may read them). */
export async function serveFolder(folder) {
  const server = createServer((request, response) => {
    const path = join(folder, decodeURIComponent(new URL(request.url, 'http://x').pathname))
    let size
    try {
      size = statSync(path).size
    } catch {
      response.writeHead(404).end()
      return
    }
    response.writeHead(200, {
      'Content-Length': size,
      'Content-Type': 'application/octet-stream',
      'Access-Control-Allow-Origin': '*',
      'Cache-Control': 'no-store',
    })
    createReadStream(path, { highWaterMark: 1 << 20 }).pipe(response)
  })
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve))
  return { origin: `http://127.0.0.1:${server.address().port}`, close: () => server.close() }
}

/** `entry` (a page module) bundled as one script that sets `globalThis[name]` to its exports. */
export async function bundleForPage(entry, name) {
  const output = await build({
    configFile: false,
    logLevel: 'silent',
    plugins: [react()],
    define: { 'process.env.NODE_ENV': '"production"' },
    resolve: { alias: { '@shell': join(repoRoot, 'shell/page'), '@': join(repoRoot, 'src') } },
    build: { write: false, minify: true, lib: { entry: join(repoRoot, entry), formats: ['iife'], name } },
  })
  // A module without exports leaves no global of its name behind.
  return `${output[0].output[0].code};if(typeof ${name}!=='undefined')globalThis.${name}=${name};`
}

/** The pid of the newest process running `binary`. */
export function pidOf(binary) {
  const found = readdirSync('/proc')
    .filter((entry) => /^\d+$/.test(entry))
    .filter((pid) => {
      try {
        return readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0')[0] === binary
      } catch {
        return false
      }
    })
    .map(Number)
  if (found.length === 0) throw new Error(`no process runs ${binary}`)
  return Math.max(...found)
}

/** Resident and peak resident memory of a process, in MiB. */
export function memoryOf(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8')
  const kib = (field) => Number(status.match(new RegExp(`${field}:\\s+(\\d+)`))[1])
  return { rss: kib('VmRSS') / 1024, peak: kib('VmHWM') / 1024 }
}

/** Seconds that `curl -o /dev/null` takes for `url` (not blocking: the server may be ours). */
export async function curlSeconds(url) {
  const { stdout } = await run('curl', ['-s', '-o', '/dev/null', '-w', '%{time_total}', url])
  return Number(stdout)
}

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]

/** The machine's load beside a figure: benchmarks on a shared machine are read against it. */
export const machineLoad = () => `load ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} cores`
