// The real page in Chromium against the real host (loopback back end): commands, refusals,
// events, local files, the drag region, other origins and the launch token.
import assert from 'node:assert/strict'
import { readFileSync } from 'node:fs'
import { after, before, test } from 'node:test'
import { launchBrowser } from './support/chromium.mjs'
import { openPageSession } from './support/page_session.mjs'
import { checkResultComesBeforeEvents } from './support/download_order.mjs'
import { emitAndReceive, fetchLocalFile, invokeEach, playLocalFile, secureServices } from './support/page_probes.mjs'
import { startStaticServer } from './support/static_server.mjs'

let session, data, host, page

before(async () => {
  session = await openPageSession('e2e')
  ;({ data, host, page } = session)
})

after(() => session?.close())

test('the bridge is there before the page runs and the page is a secure context', async () => {
  assert.equal(new URL(page.url()).pathname, '/', 'the token left the address')
  assert.deepEqual(await page.evaluate(secureServices), { secure: true, uuid: true, digest: [0xba, 0x78, 0x16, 0xbf] })
})

test('commands give their results, and refusals their exact text', async () => {
  const [directory, version, joined, refused, unknown] = await page.evaluate(invokeEach, [
    ['recordings_directory', {}],
    ['plugin:app|version', {}],
    ['plugin:path|join', { paths: ['/a', 'b'] }],
    ['plugin:window|set_title', { title: 'changed' }],
    ['no_such_command', {}],
  ])
  assert.deepEqual(directory, { ok: true, value: data.recordings })
  // The one version number is the build's project(VERSION).
  const [, built] = readFileSync(new URL('../../CMakeLists.txt', import.meta.url), 'utf8').match(
    /project\(\w+ VERSION ([\d.]+)/,
  )
  assert.deepEqual(version, { ok: true, value: built })
  assert.deepEqual(joined, { ok: true, value: '/a/b' })
  assert.deepEqual(refused, { ok: false, error: 'Command plugin:window|set_title not allowed by ACL', isText: true })
  assert.deepEqual(unknown, { ok: false, error: 'Command no_such_command not found', isText: true })
})

test('an event emitted by the host reaches the listener with its payload', async () => {
  const payload = { downloadId: 'dl_1', bytesWritten: 10, totalBytes: null, note: 'ünïcödé "quoted"\n' }
  assert.deepEqual(await page.evaluate(emitAndReceive, { event: 'download-progress', payload }), {
    event: 'download-progress',
    payload,
  })
})

test("a command's result reaches the page before the events the command causes", () =>
  checkResultComesBeforeEvents((probe, argument) => page.evaluate(probe, argument), data))

test('the local-file address serves the recordings folder, in ranges, and nothing outside it', async () => {
  const { recording, outside, linkOut, video } = data.files
  const whole = await page.evaluate(fetchLocalFile, { path: recording })
  assert.equal(whole.status, 200)
  assert.equal(whole.text, '0123456789')
  assert.deepEqual(await page.evaluate(fetchLocalFile, { path: recording, range: 'bytes=3-5' }), {
    address: whole.address,
    status: 206,
    contentRange: 'bytes 3-5/10',
    text: '345',
  })
  for (const path of [outside, linkOut, '/etc/passwd']) {
    const refused = await page.evaluate(fetchLocalFile, { path })
    assert.equal(refused.status, 403, `${path}: ${JSON.stringify(refused)}`)
    assert.equal(refused.text, '', path)
  }
  // The HTTP server itself turns away a path with "..", before the scope is asked.
  const dotted = await page.evaluate(fetchLocalFile, { path: `${data.recordings}/../secret.txt` })
  assert.deepEqual([dotted.status, dotted.text], [400, ''])
  const played = await page.evaluate(playLocalFile, { path: video })
  assert.equal(played.width, 160)
  assert.ok(Math.abs(played.duration - 2) < 0.2, `duration ${played.duration}`)
})

test('the title bar moves the window from its empty area and toggles maximise on a double click', async () => {
  const region = page.locator('[data-shell-drag-region]')
  await region.waitFor()
  const area = await region.boundingBox()
  const caption = await region.locator('span').first().boundingBox()
  const empty = { x: area.x + area.width - 20, y: area.y + area.height / 2 }
  const onCaption = { x: caption.x + 5, y: caption.y + caption.height / 2 }
  const moves = []
  page.on('request', (request) => {
    if (request.url().includes('start_dragging')) moves.push(request.url())
  })
  const isMaximized = async () => (await page.evaluate(invokeEach, [['plugin:window|is_maximized', {}]]))[0].value

  // On the caption (a child of the region): neither a move nor a toggle.
  await page.mouse.move(onCaption.x, onCaption.y)
  await page.mouse.down()
  await page.mouse.move(onCaption.x + 30, onCaption.y + 5)
  await page.mouse.up()
  await page.mouse.dblclick(onCaption.x, onCaption.y)
  assert.equal(await isMaximized(), false)
  assert.deepEqual(moves, [])

  // On the region's own area.
  const dragged = page.waitForRequest((request) => request.url().includes('start_dragging'))
  await page.mouse.move(empty.x, empty.y)
  await page.mouse.down()
  await page.mouse.move(empty.x - 30, empty.y + 5)
  await page.mouse.up()
  await dragged
  // Each question waits for the toggle's answer: separate requests may arrive in any order.
  for (const expected of [true, false]) {
    const toggled = page.waitForResponse((response) => response.url().includes('internal_toggle_maximize'))
    await page.mouse.dblclick(empty.x, empty.y)
    await toggled
    assert.equal(await isMaximized(), expected)
  }
})

test('the page scripts send alert, confirm and new-window links to the host', async () => {
  // Opening the link would start the system's browser: the test answers for the host.
  const opened = []
  await page.route('**/__shell/ipc/plugin%3Ashell%7Copen*', async (route) => {
    opened.push(route.request().postDataJSON())
    await route.fulfill({ status: 200, contentType: 'application/json', body: 'null' })
  })
  const alerted = page.waitForRequest((request) => request.url().includes('plugin%3Adialog%7Cmessage'))
  const outcome = await page.evaluate(async () => {
    const link = document.createElement('a')
    link.href = 'https://example.com/help'
    link.target = '_blank'
    link.innerHTML = '<span id="test-link-text">help</span>'
    document.body.append(link)
    let defaultPrevented = null
    document.addEventListener('click', (event) => (defaultPrevented = event.defaultPrevented), { once: true })
    document.getElementById('test-link-text').click()
    const alertResult = window.alert('hello')
    const confirmation = window.confirm('sure?')
    let noArgument = null
    try {
      window.alert()
    } catch (error) {
      noArgument = error instanceof TypeError
    }
    return {
      defaultPrevented,
      alertResult: alertResult === undefined,
      confirmIsPromise: confirmation instanceof Promise,
      confirmation: await confirmation.catch((reason) => reason),
      noArgument,
    }
  })
  assert.deepEqual(outcome, {
    defaultPrevented: true,
    alertResult: true,
    confirmIsPromise: true,
    // The permission set grants no message or confirmation dialog.
    confirmation: 'Command plugin:dialog|confirm not allowed by ACL',
    noArgument: true,
  })
  assert.deepEqual((await alerted).postDataJSON(), { message: 'hello' })
  assert.deepEqual(opened, [{ path: 'https://example.com/help' }])
  await page.unroute('**/__shell/ipc/plugin%3Ashell%7Copen*')
})

test('a frame of another origin cannot invoke anything', async () => {
  const target = (command) => `${host.origin}/__shell/ipc/${encodeURIComponent(command)}?id=frame`
  const calls = [
    [target('plugin:event|emit'), { event: 'probe', payload: 'from the frame' }],
    [target('plugin:window|minimize'), {}],
  ]
  const foreign = await startStaticServer({
    '/frame.html': {
      type: 'text/html',
      body: `<script>
        for (const [address, args] of ${JSON.stringify(calls)})
          fetch(address, { method: 'POST', body: JSON.stringify(args), credentials: 'include' }).catch(() => {})
      </script>`,
    },
  })
  // The page's policy admits no such frame; a context that ignores the policy places one.
  const browser = await launchBrowser()
  try {
    const framing = await (await browser.newContext({ bypassCSP: true })).newPage()
    await framing.goto(host.url)
    await framing.waitForFunction(() => '__SHELL_IPC__' in window)
    await framing.evaluate(() => {
      window.probes = []
      window.__SHELL_IPC__.listen('probe', ({ payload }) => window.probes.push(payload))
    })
    // The host answers each call; the frame may not read the answer, so its fetch fails.
    const answered = calls.map(([address]) =>
      framing.waitForEvent('requestfailed', (request) => request.url() === address),
    )
    await framing.evaluate((source) => {
      const frame = document.createElement('iframe')
      frame.src = source
      document.body.append(frame)
    }, `${foreign.origin}/frame.html`)
    await Promise.all(answered)
    const frame = framing.frames().find((candidate) => candidate.url().startsWith(foreign.origin))
    assert.equal(await frame.evaluate(() => typeof window.__SHELL_IPC__), 'undefined')

    // An event of the page's own comes after anything the frame's emit would have sent.
    await framing.evaluate(() => window.__SHELL_IPC__.invoke('plugin:event|emit', { event: 'probe', payload: 'own' }))
    await framing.waitForFunction(() => window.probes.includes('own'))
    assert.deepEqual(await framing.evaluate(() => window.probes), ['own'])
    assert.equal((await page.evaluate(invokeEach, [['plugin:window|is_minimized', {}]]))[0].value, false)
  } finally {
    await browser.close()
    await foreign.close()
  }
})

test('a range past what 64 bits can count is refused, the unit is read in any case, and no Server header is sent', async () => {
  const answers = await page.evaluate(
    async ({ address, ranges }) =>
      Promise.all(
        ranges.map(async (range) => {
          const response = await fetch(address, { headers: { Range: range } })
          return [response.status, response.headers.get('Server')]
        }),
      ),
    {
      address: (await page.evaluate(fetchLocalFile, { path: data.files.recording })).address,
      ranges: ['BYTES=7-', 'bytes=0-18446744073709551616'],
    },
  )
  assert.deepEqual(answers, [
    [206, null],
    [416, null],
  ])
  const index = await page.evaluate(async () => (await fetch('/')).headers.get('Server'))
  assert.equal(index, null)
})

test('a malformed command request gets an error answer and the host stays up', async () => {
  const answer = await page.evaluate(async () => {
    const response = await fetch('/__shell/ipc/plugin%3Aapp%7Cname', { method: 'POST', body: '{}' })
    return [response.status, await response.text()]
  })
  assert.deepEqual(answer, [400, '"invalid IPC request: no callback id"'])
  assert.deepEqual((await page.evaluate(invokeEach, [['plugin:app|name', {}]]))[0], { ok: true, value: 'Kelvo' })
})

test('same-origin srcdoc and blob frames and pop-ups get no bridge, and their own calls are refused', async () => {
  // The page's policy admits no such frame; a context that ignores the policy places them.
  const browser = await launchBrowser()
  try {
    const framing = await (await browser.newContext({ bypassCSP: true })).newPage()
    await framing.goto(host.url)
    await framing.waitForFunction(() => '__SHELL_IPC__' in window)
    await framing.evaluate(async () => {
      const blob = URL.createObjectURL(new Blob(['<p>blob</p>'], { type: 'text/html' }))
      for (const [attribute, value] of [
        ['srcdoc', '<p>srcdoc</p>'],
        ['src', blob],
      ]) {
        const frame = document.createElement('iframe')
        frame.setAttribute(attribute, value)
        const loaded = new Promise((resolve) => (frame.onload = resolve))
        document.body.append(frame)
        await loaded
      }
    })
    const [popup] = await Promise.all([framing.waitForEvent('popup'), framing.evaluate(() => void window.open('/'))])
    await popup.waitForLoadState()
    const others = [...framing.frames().filter((frame) => frame !== framing.mainFrame()), popup.mainFrame()]
    assert.equal(others.length, 3)
    for (const frame of others) {
      const seen = await frame.evaluate(async (origin) => {
        const call = await fetch(`${origin}/__shell/ipc/plugin%3Aapp%7Cname?id=probe`, { method: 'POST', body: '{}' })
        const bridge = await fetch(`${origin}/__shell/init.js`)
        return { bridge: typeof window.__SHELL_IPC__, call: [call.status, await call.text()], script: bridge.status }
      }, host.origin)
      assert.deepEqual(
        seen,
        { bridge: 'undefined', call: [400, '"Command plugin:app|name not allowed by ACL"'], script: 403 },
        frame.url(),
      )
    }
  } finally {
    await browser.close()
  }
})

test('a request without the launch token is refused and does nothing', async () => {
  const index = await fetch(`${host.origin}/`)
  assert.equal(index.status, 403)
  const wrong = await fetch(`${host.origin}/?token=0000`)
  assert.equal(wrong.status, 403)
  const close = await fetch(`${host.origin}/__shell/ipc/plugin%3Awindow%7Cclose?id=x`, {
    method: 'POST',
    headers: { Origin: host.origin },
    body: '{}',
  })
  assert.equal(close.status, 403)
  assert.equal(await close.text(), 'Forbidden')
  assert.deepEqual((await page.evaluate(invokeEach, [['plugin:app|name', {}]]))[0], { ok: true, value: 'Kelvo' })
})

test('closing the window ends the program with code 0', async () => {
  await page.evaluate(() => window.__SHELL_IPC__.invoke('plugin:window|close').catch(() => {}))
  assert.deepEqual(await host.exited, { code: 0, signal: null })
})
