// The shell's services in Chromium against the real host (loopback back end): the page's HTTP
// service through the shell's own page module, on local HTTP and HTTPS servers; refused commands.
import assert from 'node:assert/strict'
import { existsSync } from 'node:fs'
import { connect } from 'node:net'
import { join } from 'node:path'
import { after, before, test } from 'node:test'
import { build } from 'vite'
import { launchChromium } from './support/chromium.mjs'
import { makeDataHome } from './support/data_home.mjs'
import { startLoopback } from './support/loopback.mjs'
import { invokeEach } from './support/page_probes.mjs'
import { repoRoot, scratchFolder } from './support/paths.mjs'
import { issueCertificate, startServiceServer } from './support/service_server.mjs'

const userAgent = 'IPTVSmartersPro/3.1.5 (Linux; Android 12)'
let data, profile, tlsFolder, host, context, page, plain, secure

// '@shell/http' as the page bundles it, as one script that defines `shellHttp`.
/* global shellHttp */
async function bundleHttpModule() {
  const [result] = await build({
    configFile: false,
    logLevel: 'silent',
    resolve: { alias: { '@shell': join(repoRoot, 'shell/page') } },
    build: {
      write: false,
      minify: false,
      lib: { entry: join(repoRoot, 'shell/page/http/index.ts'), formats: ['iife'], name: 'shellHttp' },
    },
  })
  return result.output[0].code
}

before(async () => {
  data = makeDataHome('services')
  profile = scratchFolder('services-profile')
  tlsFolder = scratchFolder('services-tls')
  plain = await startServiceServer()
  secure = await startServiceServer(issueCertificate(tlsFolder.path))
  host = await startLoopback({ dataHome: data.path })
  context = await launchChromium(profile.path)
  page = context.pages()[0] ?? (await context.newPage())
  await page.goto(host.url)
  await page.waitForFunction(() => '__SHELL_IPC__' in window)
  // Evaluated through the debugger, so the page's content security policy does not apply.
  await page.evaluate(await bundleHttpModule())
})

after(async () => {
  await context?.close()
  await host?.stop()
  await plain?.close()
  await secure?.close()
  for (const folder of [data, profile, tlsFolder]) folder?.remove()
})

test('http and https requests carry the page’s User-Agent, cookies and authorization', async () => {
  for (const server of [plain, secure]) {
    const answer = await page.evaluate(
      async ({ url, userAgent }) => {
        const response = await shellHttp.fetch(url, {
          method: 'POST',
          headers: { 'User-Agent': userAgent, Cookie: 'mac=00:1A:79:00:00:01', Authorization: 'Basic dTpw' },
          body: JSON.stringify({ url: 'http://provider.test/get.php' }),
        })
        return {
          status: response.status,
          ok: response.ok,
          servedBy: response.headers.get('x-served-by'),
          echo: await response.json(),
        }
      },
      { url: `${server.origin}/echo`, userAgent },
    )
    assert.equal(answer.status, 200, server.origin)
    assert.equal(answer.servedBy, 'service-server')
    assert.equal(answer.echo.method, 'POST')
    assert.equal(answer.echo.headers['user-agent'], userAgent)
    assert.equal(answer.echo.headers.cookie, 'mac=00:1A:79:00:00:01')
    assert.equal(answer.echo.headers.authorization, 'Basic dTpw')
    assert.equal(answer.echo.body, '{"url":"http://provider.test/get.php"}')
  }
})

test('an address of another scheme is refused with the scope text', async () => {
  const refusal = await page.evaluate(() =>
    shellHttp.fetch('ftp://127.0.0.1/guide.xml').then(
      () => 'fetched',
      (error) => error,
    ),
  )
  assert.equal(refusal, 'url not allowed on the configured scope: ftp://127.0.0.1/guide.xml')
})

test('saving, writing files and ending the process stay refused', async () => {
  const calls = [
    ['plugin:dialog|save', {}],
    ['plugin:fs|write_text_file', { path: `${data.app}/written.txt`, data: 'x' }],
    ['plugin:process|exit', { code: 0 }],
  ]
  const answers = await page.evaluate(invokeEach, calls)
  assert.deepEqual(
    answers,
    calls.map(([command]) => ({ ok: false, error: `Command ${command} not allowed by ACL`, isText: true })),
  )
  assert.equal(existsSync(`${data.app}/written.txt`), false)
})

test('a 200 MB body streams into the page', async () => {
  const size = 200 * 1024 * 1024
  const read = await page.evaluate(async (url) => {
    const response = await shellHttp.fetch(url)
    const reader = response.body.getReader()
    let total = 0
    let intact = true
    for (;;) {
      const { done, value } = await reader.read()
      if (done) return { total, intact }
      intact &&= value[0] === (total % (1 << 16)) % 251
      total += value.length
    }
  }, `${plain.origin}/big?size=${size}&id=large`)
  assert.deepEqual(read, { total: size, intact: true })
})

test('cancelling the body stops the server’s transfer', async () => {
  const got = await page.evaluate(async (url) => {
    const response = await shellHttp.fetch(url)
    const reader = response.body.getReader()
    let total = 0
    while (total < 1024 * 1024) total += (await reader.read()).value.length
    await reader.cancel()
    return total
  }, `${plain.origin}/endless?id=cancelled`)
  assert.ok(got >= 1024 * 1024)
  const transfer = plain.transfers.cancelled
  for (let i = 0; i < 100 && !transfer.closed; i++) await new Promise((resolve) => setTimeout(resolve, 50))
  assert.ok(transfer.closed, 'the server still sends')
  const sentAtClose = transfer.sent
  await new Promise((resolve) => setTimeout(resolve, 300))
  assert.equal(transfer.sent, sentAtClose)
  assert.ok(sentAtClose < 64 * 1024 * 1024, `${sentAtClose} bytes sent`)
})

test('a response dropped unread ends its transfer once collected', async () => {
  const status = await page.evaluate(
    async (url) => (await shellHttp.fetch(url)).status,
    `${plain.origin}/endless?id=dropped`,
  )
  assert.equal(status, 200)
  const transfer = plain.transfers.dropped
  const cdp = await context.newCDPSession(page)
  for (let i = 0; i < 100 && !transfer.closed; i++) {
    await cdp.send('HeapProfiler.collectGarbage')
    await new Promise((resolve) => setTimeout(resolve, 50))
  }
  assert.ok(transfer.closed, 'the dropped body still holds its transfer')
})

test('connections of other local programs leave the body server to the page', async () => {
  const address = await page.evaluate(async (url) => {
    const ipc = window.__SHELL_IPC__
    const rid = await ipc.invoke('plugin:http|fetch', { clientConfig: { method: 'GET', url } })
    const head = await ipc.invoke('plugin:http|fetch_send', { rid })
    await ipc.invoke('plugin:http|fetch_cancel', { rid })
    return head.body
  }, `${plain.origin}/echo`)
  const { port } = new URL(address)
  // More connections than the server serves at once, held open: silent ones, and ones that
  // sent half a request with a wrong secret.
  const held = []
  const opened = (socket) => new Promise((resolve) => socket.on('connect', resolve).on('error', resolve))
  for (let i = 0; i < 300; i++) {
    const socket = connect(Number(port), '127.0.0.1').on('error', () => {})
    if (i % 10 === 0) socket.write(`GET /${'0'.repeat(64)}/x HTTP/1.1\r\nHost: 127.0.0.1\r\n`)
    held.push(socket)
  }
  try {
    await Promise.all(held.map(opened))
    const size = 3 * 1024 * 1024
    const got = await page.evaluate(
      async (url) => (await (await shellHttp.fetch(url)).arrayBuffer()).byteLength,
      `${plain.origin}/big?size=${size}`,
    )
    assert.equal(got, size)
  } finally {
    for (const socket of held) socket.destroy()
  }
})
