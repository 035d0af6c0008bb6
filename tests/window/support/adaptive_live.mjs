// A live channel with three variants (360p, 720p and 1080p, listed in that order) on 127.0.0.1:
// ffmpeg makes the segments once at a constant rate each, and a small server lists them as a
// live stream whose window moves on with the clock, each segment at most `rate` bits per second
// when the line is throttled.
import { execFileSync } from 'node:child_process'
import { createReadStream, readdirSync, statSync, writeFileSync } from 'node:fs'
import { createServer } from 'node:http'
import { join } from 'node:path'

export const SEGMENT_SECONDS = 2
const SECONDS = 90
const WINDOW = 5
// Lines, video bit rate and the BANDWIDTH the master announces (video, sound and some margin).
export const VARIANTS = [
  { height: 360, width: 640, video: '600k', bandwidth: 800_000 },
  { height: 720, width: 1280, video: '1500k', bandwidth: 1_800_000 },
  { height: 1080, width: 1920, video: '3500k', bandwidth: 4_000_000 },
]

/** Writes the segments into `dir`/<variant>/seg<n>.ts; returns how many each variant has. */
export function makeAdaptiveMedia(dir) {
  const scales = VARIANTS.map((v, i) => `[s${i}]scale=${v.width}:${v.height}[v${i}]`).join(';')
  const args = ['-loglevel', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc=size=1920x1080:rate=10']
  args.push('-f', 'lavfi', '-i', 'sine=frequency=440', '-t', String(SECONDS))
  args.push('-filter_complex', `[0:v]split=3[s0][s1][s2];${scales}`)
  VARIANTS.forEach((_, i) => args.push('-map', `[v${i}]`))
  VARIANTS.forEach(() => args.push('-map', '1:a'))
  args.push('-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', '-g', '20', '-keyint_min', '20')
  // A constant rate (filler included), so that a variant costs the line what its BANDWIDTH says.
  args.push('-sc_threshold', '0', '-x264-params', 'nal-hrd=cbr')
  VARIANTS.forEach(({ video }, i) =>
    args.push(`-b:v:${i}`, video, `-minrate:v:${i}`, video, `-maxrate:v:${i}`, video, `-bufsize:v:${i}`, video),
  )
  args.push('-c:a', 'aac', '-b:a', '64k', '-f', 'hls', '-hls_time', String(SEGMENT_SECONDS))
  args.push('-hls_playlist_type', 'vod', '-hls_segment_filename', join(dir, '%v', 'seg%d.ts'))
  args.push('-var_stream_map', VARIANTS.map((_, i) => `v:${i},a:${i}`).join(' '), join(dir, '%v', 'vod.m3u8'))
  execFileSync('ffmpeg', args)
  return readdirSync(join(dir, '0')).filter((name) => name.endsWith('.ts')).length
}

/**
 * Serves the channel at `<url>/master.m3u8`; `throttle(rate)` caps each segment's transfer at
 * `rate` bits per second (0: full speed), `segmentsSent()` counts segment answers per variant.
 */
export async function serveAdaptiveLive(dir, segments) {
  const started = Date.now()
  let rate = 0
  const sent = VARIANTS.map(() => 0)
  const master = [
    '#EXTM3U',
    ...VARIANTS.flatMap((v, i) => [
      `#EXT-X-STREAM-INF:BANDWIDTH=${v.bandwidth},RESOLUTION=${v.width}x${v.height}`,
      `${i}/live.m3u8`,
    ]),
    '',
  ].join('\n')
  writeFileSync(join(dir, 'master.m3u8'), master)
  // The live edge: three segments at the start, one more every segment's length.
  const listed = () => Math.min(segments, 3 + Math.floor((Date.now() - started) / (SEGMENT_SECONDS * 1000)))
  const playlist = () => {
    const end = listed()
    const first = Math.max(0, end - WINDOW)
    const lines = ['#EXTM3U', `#EXT-X-TARGETDURATION:${SEGMENT_SECONDS}`, `#EXT-X-MEDIA-SEQUENCE:${first}`]
    for (let n = first; n < end; n++) lines.push(`#EXTINF:${SEGMENT_SECONDS}.000000,`, `seg${n}.ts`)
    return lines.join('\n') + '\n'
  }
  const server = createServer((request, response) => {
    const path = new URL(request.url, 'http://x').pathname
    const segment = /^\/(\d)\/seg(\d+)\.ts$/.exec(path)
    if (path === '/master.m3u8' || /^\/\d\/live\.m3u8$/.test(path)) {
      response.writeHead(200, { 'Content-Type': 'application/vnd.apple.mpegurl', 'Cache-Control': 'no-store' })
      response.end(path === '/master.m3u8' ? master : playlist())
    } else if (segment && Number(segment[2]) < listed()) {
      const file = join(dir, segment[1], `seg${segment[2]}.ts`)
      sent[Number(segment[1])]++
      response.writeHead(200, { 'Content-Type': 'video/mp2t', 'Content-Length': statSync(file).size })
      if (!rate) return createReadStream(file).pipe(response)
      paced(createReadStream(file, { highWaterMark: 16 * 1024 }), response, rate)
    } else {
      response.writeHead(404).end()
    }
  })
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve))
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    throttle: (bitsPerSecond) => {
      rate = bitsPerSecond
    },
    segmentsSent: () => [...sent],
    close: () => {
      server.closeAllConnections()
      return new Promise((resolve) => server.close(resolve))
    },
  }
}

// Sends `source` at most `rate` bits per second, a piece at a time.
async function paced(source, response, rate) {
  const begun = Date.now()
  let bytes = 0
  try {
    for await (const piece of source) {
      bytes += piece.length
      const due = begun + (bytes * 8 * 1000) / rate
      if (due > Date.now()) await new Promise((resolve) => setTimeout(resolve, due - Date.now()))
      if (!response.write(piece)) await new Promise((resolve) => response.once('drain', resolve))
    }
    response.end()
  } catch {
    response.destroy()
  }
}
