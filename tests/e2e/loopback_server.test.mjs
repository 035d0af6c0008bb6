// The loopback back end's server against what other local programs may do: requests without
// the token that send large bodies, bursts of connections past the open-file limit, the
// token's cookie and other local servers; and the single instance per data folder.
import assert from 'node:assert/strict'
import { spawn } from 'node:child_process'
import { readdirSync, readFileSync, readlinkSync } from 'node:fs'
import { connect } from 'node:net'
import { createServer as createHttpServer } from 'node:http'
import { after, before, test } from 'node:test'
import { makeDataHome } from './support/data_home.mjs'
import { startLoopback } from './support/loopback.mjs'
import { openPageSession } from './support/page_session.mjs'
import { buildDir } from './support/paths.mjs'

let session, data, host, context, page

before(async () => {
  session = await openPageSession('loopback-server')
  ;({ data, host, context, page } = session)
})

after(() => session?.close())

const invoke = (command, args = {}) => page.evaluate(([c, a]) => window.__SHELL_IPC__.invoke(c, a), [command, args])

/** The host's TCP sockets in the given state ('08': CLOSE_WAIT). */
function socketsInState(pid, state) {
  const inodes = new Set()
  for (const fd of readdirSync(`/proc/${pid}/fd`)) {
    try {
      const inode = readlinkSync(`/proc/${pid}/fd/${fd}`).match(/^socket:\[(\d+)\]$/)?.[1]
      if (inode) inodes.add(inode)
    } catch {
      // closed meanwhile
    }
  }
  return readFileSync('/proc/net/tcp', 'utf8')
    .split('\n')
    .slice(1)
    .map((line) => line.trim().split(/\s+/))
    .filter((fields) => fields[3] === state && inodes.has(fields[9])).length
}

const residentBytes = (pid) => Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+) kB/)[1]) * 1024

/** Sends `announced` bytes of body after `head`; resolves with how many the host took. */
function sendBody(address, head, announced) {
  return new Promise((resolve) => {
    let sent = 0
    const chunk = Buffer.alloc(1 << 20, 'x')
    const socket = connect(address.port, address.hostname)
    const finish = () => {
      socket.destroy()
      resolve(sent)
    }
    socket.on('error', finish)
    socket.on('close', finish)
    socket.on('connect', () => {
      socket.write(head)
      const pump = () => {
        while (sent < announced) {
          sent += chunk.length
          if (!socket.write(chunk)) return socket.once('drain', pump)
        }
        finish()
      }
      pump()
    })
  })
}

test('a request without the token is refused before the host reads its body', async () => {
  const address = new URL(host.url)
  const before = residentBytes(host.pid)
  const head = `POST /__shell/ipc/plugin%3Aapp%7Cversion?id=x HTTP/1.1\r\nHost: ${address.host}\r\nContent-Length: 400000000\r\n\r\n`
  const taken = await sendBody(address, head, 400_000_000)
  assert.ok(taken < 64 << 20, `the host took ${taken} bytes`)
  assert.ok(residentBytes(host.pid) - before < 48 << 20, 'the host kept the body')
})

test('commands leave no connection half-closed', async () => {
  const before = socketsInState(host.pid, '08')
  for (let call = 0; call < 40; call++) assert.equal(await invoke('plugin:app|version'), '0.1.14')
  await new Promise((resolve) => setTimeout(resolve, 500))
  assert.ok(socketsInState(host.pid, '08') - before < 2, 'connections left in CLOSE-WAIT')
})

test("the token's cookie reaches no other local server", async () => {
  const token = new URL(host.url).searchParams.get('token')
  const cookies = []
  const other = createHttpServer((request, response) => {
    cookies.push(request.headers.cookie ?? '')
    response.end('ok')
  })
  await new Promise((resolve) => other.listen(0, '127.0.0.1', resolve))
  try {
    const tab = await context.newPage()
    await tab.goto(`http://127.0.0.1:${other.address().port}/`)
    await tab.close()
    assert.ok(cookies.length > 0)
    for (const cookie of cookies) assert.ok(!cookie.includes(token), `sent: ${cookie}`)
  } finally {
    other.close()
  }
})

test('a burst of connections past the open-file limit does not stop the host', async () => {
  const burstData = makeDataHome('loopback-burst')
  const burstHost = await startLoopback({ dataHome: burstData.path, openFiles: 256 })
  try {
    const address = new URL(burstHost.url)
    // More than the host may open; those past its limits wait in the queue, or for the network's retry.
    const sockets = Array.from({ length: 600 }, () =>
      connect(Number(address.port), address.hostname).on('error', () => {}),
    )
    await new Promise((resolve) => setTimeout(resolve, 2000))
    for (const socket of sockets) socket.destroy()
    const answer = await fetch(burstHost.url, { redirect: 'manual', signal: AbortSignal.timeout(15000) })
    assert.equal(answer.status, 303)
  } finally {
    await burstHost.stop()
    burstData.remove()
  }
})

/** Opens the page's event stream with `cookie` and resolves with the socket once it answers. */
function openEventStream(address, cookie) {
  return new Promise((resolve, reject) => {
    const socket = connect(Number(address.port), address.hostname)
    const timer = setTimeout(() => {
      socket.destroy()
      reject(new Error('the event stream did not open'))
    }, 5000)
    socket.on('error', reject)
    socket.on('data', (text) => {
      if (!String(text).includes(': open')) return
      clearTimeout(timer)
      resolve(socket)
    })
    socket.write(`GET /__shell/events HTTP/1.1\r\nHost: ${address.host}\r\nCookie: ${cookie}\r\n\r\n`)
  })
}

test('event streams whose pages went away free their connections', async () => {
  const address = new URL(host.url)
  const cookie = (await fetch(host.url, { redirect: 'manual' })).headers.get('set-cookie').split(';')[0]
  // More streams, opened and dropped one after another, than the server serves at once.
  for (let page = 0; page < 100; page++) (await openEventStream(address, cookie)).destroy()
  const answer = await fetch(`${address.origin}/`, { headers: { cookie }, signal: AbortSignal.timeout(5000) })
  assert.equal(answer.status, 200)
})

test('a second start on the same data folder shows the running window and ends', async () => {
  await invoke('plugin:window|minimize')
  assert.equal(await invoke('plugin:window|is_minimized'), true)
  const second = spawn(`${buildDir}/kelvo_loopback`, [], {
    env: { ...process.env, XDG_DATA_HOME: data.path },
    stdio: ['ignore', 'pipe', 'inherit'],
  })
  let printed = ''
  second.stdout.on('data', (text) => (printed += text))
  const code = await new Promise((resolve) => second.on('exit', resolve))
  assert.equal(code, 0)
  assert.equal(printed, '', 'the second start served a page of its own')
  const deadline = Date.now() + 5000
  while ((await invoke('plugin:window|is_minimized')) && Date.now() < deadline)
    await new Promise((resolve) => setTimeout(resolve, 100))
  assert.equal(await invoke('plugin:window|is_minimized'), false)
  // A start on another folder runs beside it.
  const otherData = makeDataHome('loopback-other')
  const other = await startLoopback({ dataHome: otherData.path })
  await other.stop()
  otherData.remove()
})
