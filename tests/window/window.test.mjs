// The real GTK window under Xvfb, driven through WebKitWebDriver: its shape, the bridge,
// events, local files, pages of another origin, and closing.
import assert from 'node:assert/strict'
import { after, before, test } from 'node:test'
import { makeDataHome } from '../e2e/support/data_home.mjs'
import { checkResultComesBeforeEvents } from '../e2e/support/download_order.mjs'
import {
  emitAndReceive,
  fetchLocalFile,
  invokeEach,
  playLocalFile,
  secureServices,
} from '../e2e/support/page_probes.mjs'
import { startStaticServer } from '../e2e/support/static_server.mjs'
import { openWindow } from './support/window_session.mjs'
import { findWindow, windowHints } from './support/x11.mjs'

let data, session, browser

before(async () => {
  data = makeDataHome('window')
  session = await openWindow({ dataHome: data.path })
  browser = session.browser
})

after(async () => {
  await session?.close()
  data?.remove()
})

test('the window opens at 1280 × 800 without a frame, paints the page and keeps its minimum size', async () => {
  assert.deepEqual(await browser.getWindowRect(), { x: 0, y: 0, width: 1280, height: 800 })
  assert.deepEqual(windowHints(findWindow('Kelvo')), { decorated: false, minimum: { width: 800, height: 600 } })
  assert.equal(await browser.getUrl(), 'kelvo://localhost/index.html')
  // The first frame waits for the HTML, its stylesheet and the logo alone: the splash is in the
  // HTML and no script file loads with it. The app then starts and replaces the splash.
  const html = await browser.execute(() => fetch('/index.html').then((response) => response.text()))
  assert.match(html, /<div id="root">.*role="status"/s)
  assert.doesNotMatch(html, /<script[^>]*\ssrc=/)
  await browser.waitUntil(() => browser.execute(() => document.querySelector('[aria-label="Minimize"]') !== null), {
    timeoutMsg: 'the page did not render',
  })

  const shrunk = await browser.setWindowRect(null, null, 400, 300)
  assert.deepEqual([shrunk.width, shrunk.height], [800, 600])
  await browser.setWindowRect(null, null, 1280, 800)
})

test('the page is a secure context', async () => {
  assert.deepEqual(await browser.execute(secureServices), {
    secure: true,
    uuid: true,
    digest: [0xba, 0x78, 0x16, 0xbf],
  })
})

test('the linked web manifest is a manifest, and the icons it names are served', async () => {
  const manifest = await browser.execute(async () => {
    const response = await fetch(document.querySelector('link[rel="manifest"]').href)
    const body = await response.json()
    const icons = await Promise.all(body.icons.map(async (icon) => (await fetch(icon.src)).headers.get('content-type')))
    return { type: response.headers.get('content-type'), name: body.name, icons }
  })
  assert.deepEqual(manifest, { type: 'application/manifest+json', name: 'Kelvo', icons: ['image/png', 'image/png'] })
})

test('commands give their results, and refusals their exact text', async () => {
  const [directory, title, refused, unknown] = await browser.execute(invokeEach, [
    ['recordings_directory', {}],
    ['plugin:window|title', {}],
    ['plugin:window|set_title', { title: 'changed' }],
    ['no_such_command', {}],
  ])
  assert.deepEqual(directory, { ok: true, value: data.recordings })
  assert.deepEqual(title, { ok: true, value: 'Kelvo' })
  assert.deepEqual(refused, { ok: false, error: 'Command plugin:window|set_title not allowed by ACL', isText: true })
  assert.deepEqual(unknown, { ok: false, error: 'Command no_such_command not found', isText: true })
})

test('an event emitted by the host reaches the listener with its payload', async () => {
  const payload = { recordingId: 'rec_1', status: 'stopped', error: null, text: 'ünïcödé </script>\u2028' }
  assert.deepEqual(await browser.execute(emitAndReceive, { event: 'recording-finished', payload }), {
    event: 'recording-finished',
    payload,
  })
})

test("a command's result reaches the page before the events the command causes", () =>
  checkResultComesBeforeEvents((probe, argument) => browser.execute(probe, argument), data))

test('the local-file address serves and plays the recordings folder, and nothing outside it', async () => {
  const { recording, outside, linkOut, video } = data.files
  const whole = await browser.execute(fetchLocalFile, { path: recording })
  assert.match(whole.address, /^http:\/\/127\.0\.0\.1:\d+\/[0-9a-f]{64}\/%2F/)
  assert.equal(whole.text, '0123456789')
  const part = await browser.execute(fetchLocalFile, { path: recording, range: 'bytes=7-' })
  assert.deepEqual([part.status, part.contentRange, part.text], [206, 'bytes 7-9/10', '789'])
  for (const path of [outside, linkOut, '/etc/passwd']) {
    const refused = await browser.execute(fetchLocalFile, { path })
    assert.equal(refused.status, 403, `${path}: ${JSON.stringify(refused)}`)
  }
  // The HTTP server itself turns away a path with "..", before the scope is asked.
  const dotted = await browser.execute(fetchLocalFile, { path: `${data.recordings}/../secret.txt` })
  assert.equal(dotted.text ?? '', '', JSON.stringify(dotted))
  const played = await browser.execute(playLocalFile, { path: video })
  assert.equal(played.width, 160, JSON.stringify(played))
})

test('a local-file range past what 64 bits can count is refused, the unit is read in any case, no Server header', async () => {
  const { address } = await browser.execute(fetchLocalFile, { path: data.files.recording })
  const answers = []
  for (const range of ['BYTES=7-', 'bytes=0-18446744073709551616']) {
    const response = await fetch(address, { headers: { Range: range } })
    answers.push([response.status, response.headers.get('Server'), await response.text()])
  }
  assert.deepEqual(answers, [
    [206, null, '789'],
    [416, null, 'Range Not Satisfiable'],
  ])
})

test('a command request without its id gets an error answer and the program stays up', async () => {
  const answer = await browser.execute(async () => {
    const response = await fetch('ipc://localhost/plugin%3Aapp%7Cname', { method: 'POST', body: '{}' })
    return [response.status, await response.text()]
  })
  assert.deepEqual(answer, [400, '"invalid IPC request: no callback id"'])
  assert.equal(session.exitCode(), null, 'the program is still running')
})

test('a same-origin srcdoc frame gets no bridge and its own calls are refused', async () => {
  const seen = await browser.execute(async () => {
    const frame = document.createElement('iframe')
    frame.srcdoc = '<p>inner</p>'
    const loaded = new Promise((resolve) => (frame.onload = resolve))
    document.body.append(frame)
    await loaded
    try {
      const response = await frame.contentWindow.fetch('ipc://localhost/plugin%3Aapp%7Cname?id=probe', {
        method: 'POST',
        body: '{}',
      })
      return { bridge: typeof frame.contentWindow.__SHELL_IPC__, call: [response.status, await response.text()] }
    } finally {
      frame.remove()
    }
  })
  assert.deepEqual(seen, { bridge: 'undefined', call: [400, '"Command plugin:app|name not allowed by ACL"'] })
})

test('a page of another origin gets no bridge and cannot invoke anything', async () => {
  const foreign = await startStaticServer({
    '/page.html': {
      type: 'text/html',
      body: `<script>
        document.title = typeof window.__SHELL_IPC__
        fetch('ipc://localhost/plugin%3Awindow%7Cclose?id=x', { method: 'POST', body: '{}' })
          .then((response) => response.text(), (error) => 'failed')
          .then((text) => { document.title += ' ' + text })
      </script>`,
    },
  })
  try {
    await browser.url(`${foreign.origin}/page.html`)
    await browser.waitUntil(async () => (await browser.getTitle()).includes(' '))
    assert.equal(await browser.getTitle(), 'undefined failed')
    await browser.url('kelvo://localhost/index.html')
    await browser.waitUntil(() => browser.execute(() => '__SHELL_IPC__' in window))
    assert.equal(session.exitCode(), null, 'the program is still running')
    assert.deepEqual((await browser.execute(invokeEach, [['plugin:app|name', {}]]))[0], { ok: true, value: 'Kelvo' })
  } finally {
    await foreign.close()
  }
})

test("the title bar's Close button ends the program with code 0", async () => {
  // The window may be gone before the driver hears back from the click.
  await browser
    .$('button[aria-label="Close"]')
    .click()
    .catch(() => {})
  assert.equal(await session.waitForExit(), 0)
})
