// The reference of the player-start benchmark: a bare page that plays a live HLS stream with
// hls.js and its defaults, served with the stream from 127.0.0.1. Node drives it through a long
// poll, so that a page whose web process hangs (WebKit's media stack can deadlock) only times
// out the run it was in.
import { readFileSync } from 'node:fs'
import { createServer } from 'node:http'
import { join } from 'node:path'
import { sendMediaFile } from '../../tests/fake-provider/media.mjs'
import { repoRoot } from '../../tests/e2e/support/paths.mjs'
import { installFirstFrame } from './first-video-frame.mjs'

// Runs in the reference page: plays each address Node sends, one at a time, and posts the time
// until it plays; the stream before is dropped as a channel switch drops it. The element is muted:
// no one interacts with this page, and both engines refuse to start sound on a page without that.
function referencePlayer() {
  const video = document.querySelector('video')
  let hls = null
  const play = async (url) => {
    const firstFrame = window.__firstFrame(video)
    hls?.destroy()
    hls = new window.Hls()
    hls.on(window.Hls.Events.MANIFEST_PARSED, () => video.play().catch(() => {}))
    hls.loadSource(url)
    hls.attachMedia(video)
    const result = await firstFrame
    video.pause()
    return result
  }
  ;(async () => {
    for (;;) {
      try {
        const { url } = await (await fetch('/next', { cache: 'no-store' })).json()
        await fetch('/result', { method: 'POST', body: JSON.stringify(await play(url)) })
      } catch {
        // A long poll the network stack gave up on: ask again.
        await new Promise((resolve) => setTimeout(resolve, 100))
      }
    }
  })()
}

const page = `<!doctype html><html><body style="margin:0;background:#000">
<video autoplay muted playsinline style="width:100vw;height:100vh"></video>
<script>${readFileSync(join(repoRoot, 'node_modules/hls.js/dist/hls.min.js'), 'utf8').replaceAll('</script', '<\\/script')}</script>
<script>(${installFirstFrame})();(${referencePlayer})()</script>
</body></html>`

/**
 * Serves the reference page at `pageUrl` and the stream of `mediaDir` under /media/.
 * `measure(path, timeoutMs)` has the page play /media/`path` and gives its result, or null when
 * the page did not answer in time (the caller then ends that page and opens a new one).
 */
export async function startReference(mediaDir) {
  let asking = null
  let queued = null
  let answer = null
  const server = createServer((request, response) => {
    const url = new URL(request.url, 'http://x')
    if (url.pathname === '/') {
      response.writeHead(200, { 'Content-Type': 'text/html', 'Cache-Control': 'no-store' }).end(page)
    } else if (url.pathname === '/next') {
      if (queued) response.end(queued)
      else {
        asking = response
        response.on('close', () => asking === response && (asking = null))
      }
      queued = null
    } else if (url.pathname === '/result') {
      let body = ''
      request.on('data', (chunk) => (body += chunk))
      request.on('end', () => {
        response.writeHead(204).end()
        answer?.(JSON.parse(body))
      })
    } else if (url.pathname.startsWith('/media/')) {
      sendMediaFile(request, response, url.pathname.slice('/media/'.length), { mediaDir })
    } else response.writeHead(404).end()
  })
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve))
  const origin = `http://127.0.0.1:${server.address().port}`
  return {
    pageUrl: `${origin}/`,
    measure(path, timeoutMs) {
      const command = JSON.stringify({ url: `${origin}/media/${path}` })
      if (asking) asking.end(command)
      else queued = command
      asking = null
      return new Promise((resolve) => {
        const timer = setTimeout(() => {
          answer = null
          queued = null
          resolve(null)
        }, timeoutMs)
        answer = (result) => {
          clearTimeout(timer)
          answer = null
          resolve(result)
        }
      })
    },
    close: () => {
      asking?.destroy()
      server.closeAllConnections()
      server.close()
    },
  }
}
