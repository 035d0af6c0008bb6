// Live HLS streams as providers send them, made by ffmpeg in real time into a folder, and a
// plain `python3 -m http.server` (one connection per request, no CORS headers) to serve them.
import { spawn } from 'node:child_process'
import { existsSync, mkdirSync, readFileSync, rmSync } from 'node:fs'
import { createServer } from 'node:http'
import { join } from 'node:path'
import { setTimeout as sleep } from 'node:timers/promises'

const SIZES = { '360p': '640x360', '720p': '1280x720', '1080p': '1920x1080' }

/**
 * Starts ffmpeg writing a live stream into `dir` (emptied first): `size` one of SIZES' keys,
 * `gop` and `segment` in seconds, `audio` a sine tone or none. The returned stop ends it.
 */
export function startLiveStream(dir, { size = '360p', gop = 2, segment = 2, audio = true, listSize = 5 }) {
  rmSync(dir, { recursive: true, force: true })
  mkdirSync(dir, { recursive: true })
  const child = spawn(
    'ffmpeg',
    [
      ...['-loglevel', 'error', '-y', '-re', '-f', 'lavfi', '-i', `testsrc=size=${SIZES[size]}:rate=25`],
      ...(audio ? ['-f', 'lavfi', '-i', 'sine'] : []),
      ...['-c:v', 'libx264', '-preset', 'ultrafast', '-g', String(gop * 25), '-pix_fmt', 'yuv420p'],
      ...(audio ? ['-c:a', 'aac'] : []),
      ...['-f', 'hls', '-hls_time', String(segment), '-hls_list_size', String(listSize)],
      ...['-hls_flags', 'delete_segments', join(dir, 'index.m3u8')],
    ],
    { stdio: 'ignore' },
  )
  return () => {
    child.kill('SIGKILL')
    return new Promise((done) => (child.exitCode === null ? child.once('exit', done) : done()))
  }
}

/** How many segments the stream's playlist lists now. */
export function segmentsListed(dir) {
  const playlist = join(dir, 'index.m3u8')
  if (!existsSync(playlist)) return 0
  return (readFileSync(playlist, 'utf8').match(/#EXTINF/g) ?? []).length
}

/** Waits until the playlist lists at least `count` segments (or `timeoutMs` passed). */
export async function waitForSegments(dir, count, timeoutMs = 90_000) {
  const end = Date.now() + timeoutMs
  while (segmentsListed(dir) < count && Date.now() < end) await sleep(100)
  return segmentsListed(dir)
}

/** A plain `python3 -m http.server` of `root` on a free port. */
export async function startPythonServer(root) {
  const probe = createServer()
  await new Promise((done) => probe.listen(0, '127.0.0.1', done))
  const { port } = probe.address()
  await new Promise((done) => probe.close(done))
  const child = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1'], {
    cwd: root,
    stdio: 'ignore',
  })
  const url = `http://127.0.0.1:${port}`
  for (let i = 0; i < 100; i++) {
    try {
      await fetch(`${url}/`)
      break
    } catch {
      await sleep(100)
    }
  }
  return { url, close: () => child.kill('SIGKILL') }
}
