// A local media file (a download or a recording) read and played in the real window while
// another local program holds hundreds of idle connections to the window's local-file server.
import assert from 'node:assert/strict'
import { copyFileSync, mkdirSync } from 'node:fs'
import { connect } from 'node:net'
import { join } from 'node:path'
import { test } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'
import { flowSession } from '../e2e/support/flow_session.mjs'
import { jobFolder } from '../e2e/support/job_rows.mjs'
import { vodMediaFolder } from '../e2e/support/vod_flows.mjs'

const mediaDir = vodMediaFolder()
const current = flowSession('window', 'window-local-media', { mediaDir })

/** `count` connections to `port` that never send a byte, all opened anew every `everyMs`. */
function holdIdleConnections(port, count, everyMs) {
  let sockets = []
  const open = () => {
    for (const socket of sockets) socket.destroy()
    sockets = Array.from({ length: count }, () => connect(port, '127.0.0.1').on('error', () => {}))
  }
  open()
  const timer = setInterval(open, everyMs)
  return () => {
    clearInterval(timer)
    for (const socket of sockets) socket.destroy()
  }
}

// Runs in the page: how long a fetch of the whole file and the first frames of a video element
// playing it take, in ms (null: not within `limit`).
async function loadTimes({ address, limit }) {
  const within = (promise) => Promise.race([promise, new Promise((resolve) => setTimeout(() => resolve(null), limit))])
  const started = performance.now()
  const fetched = await within(
    fetch(address, { cache: 'no-store' })
      .then((response) => response.arrayBuffer())
      .then((bytes) => ({ ms: performance.now() - started, bytes: bytes.byteLength })),
  )
  const video = document.createElement('video')
  video.muted = true
  document.body.append(video)
  const playStarted = performance.now()
  const played = await within(
    new Promise((resolve) => {
      video.addEventListener('timeupdate', () => video.currentTime > 0.5 && resolve(performance.now() - playStarted))
      video.addEventListener('error', () => resolve(`error ${video.error?.code}`))
      video.src = address
      void video.play().catch(() => {})
    }),
  )
  video.remove()
  return { fetched, played }
}

test('a local media file loads and plays while other programs hold idle connections to the file server', async () => {
  const { d, dataHome } = current()
  const folder = jobFolder(dataHome, 'downloads')
  mkdirSync(folder, { recursive: true })
  const file = join(folder, 'Movie — clip.mp4')
  copyFileSync(join(mediaDir, 'movie.mp4'), file)
  const address = await d.evaluate((path) => window.__SHELL_IPC__.convertFileSrc(path), file)
  const release = holdIdleConnections(Number(new URL(address).port), 300, 10_000)
  try {
    await sleep(500)
    const { fetched, played } = await d.evaluate(loadTimes, { address, limit: 10_000 })
    assert.ok(fetched && fetched.bytes > 0, `the file's fetch ended: ${JSON.stringify(fetched)}`)
    assert.equal(typeof played, 'number', `the video played: ${JSON.stringify(played)}`)
  } finally {
    release()
  }
})
