// Debian's Chromium driven over its own DevTools pipe with nothing but page navigation and script
// evaluation. Playwright turns DevTools' network tracking on in every page and worker it drives,
// and that keeps a copy of each response body below some 16 MB, at about 10 ms per megabyte when
// the body ends, on the thread that fetched it: a cost no user's browser pays, and one that
// falls on a body read in parts of a few megabytes but not on one read whole.
import { spawn } from 'node:child_process'
import { chromiumFlags } from '../../tests/e2e/support/chromium.mjs'

/**
 * A headless Chromium on `url` with `profile` as its profile folder: `run(fn, arg)` evaluates
 * `fn(arg)` in the page and resolves with its (awaited) value; `pids()` gives the browser's
 * process; `close()` ends it.
 */
export async function openBareChromium(url, profile) {
  const browser = spawn(
    '/usr/bin/chromium',
    [...chromiumFlags, '--headless', '--remote-debugging-pipe', '--window-size=1280,800', `--user-data-dir=${profile}`],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] },
  )
  const [toBrowser, fromBrowser] = [browser.stdio[3], browser.stdio[4]]
  const waiting = new Map()
  let nextId = 0
  let received = ''
  fromBrowser.setEncoding('utf8')
  // The pipe carries JSON messages, each ended by a NUL.
  fromBrowser.on('data', (text) => {
    const messages = (received + text).split('\0')
    received = messages.pop()
    for (const message of messages) {
      const { id, result, error } = JSON.parse(message)
      if (!waiting.has(id)) continue
      const { resolve, reject } = waiting.get(id)
      waiting.delete(id)
      if (error) reject(new Error(error.message))
      else resolve(result)
    }
  })
  const ended = new Promise((resolve) => browser.on('exit', resolve))
  ended.then(() => {
    for (const { reject } of waiting.values()) reject(new Error('Chromium ended'))
  })
  const send = (method, params = {}, sessionId) =>
    new Promise((resolve, reject) => {
      const id = ++nextId
      waiting.set(id, { resolve, reject })
      toBrowser.write(`${JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) })}\0`)
    })
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' })
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true })
  const run = async (fn, arg) => {
    const { result, exceptionDetails } = await send(
      'Runtime.evaluate',
      { expression: `(${fn})(${JSON.stringify(arg) ?? ''})`, awaitPromise: true, returnByValue: true },
      sessionId,
    )
    if (exceptionDetails) throw new Error(exceptionDetails.exception?.description ?? exceptionDetails.text)
    return result.value
  }
  await send('Page.enable', {}, sessionId)
  await send('Page.navigate', { url }, sessionId)
  for (let i = 0; i < 200 && !(await run(() => document.readyState === 'complete').catch(() => false)); i++)
    await new Promise((resolve) => setTimeout(resolve, 50))
  return {
    run,
    pids: () => [browser.pid],
    async close() {
      browser.kill('SIGTERM')
      await ended
    },
  }
}
