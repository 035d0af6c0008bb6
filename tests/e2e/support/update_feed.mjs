// A release feed on 127.0.0.1 over HTTPS (certificate from the test build's root), signed at
// test time with a throw-away minisign key. The host of a test build reads the feed's address
// and key from KELVO_TEST_UPDATER_ENDPOINT and KELVO_TEST_UPDATER_PUBKEY (see `env`).
import { execFileSync } from 'node:child_process'
import { readFileSync, writeFileSync } from 'node:fs'
import { createServer } from 'node:https'
import { join } from 'node:path'
import { scratchFolder } from './paths.mjs'
import { issueCertificate } from './service_server.mjs'

const TARGET = `linux-${process.arch === 'arm64' ? 'aarch64' : 'x86_64'}`
const base64 = (path) => readFileSync(path).toString('base64')

export async function startUpdateFeed(name) {
  const folder = scratchFolder(`${name}-feed`)
  const keys = { pub: join(folder.path, 'key.pub'), sec: join(folder.path, 'key.sec') }
  execFileSync('minisign', ['-G', '-W', '-f', '-p', keys.pub, '-s', keys.sec], { stdio: 'ignore' })
  const files = new Map()
  let feed = null
  const server = createServer(issueCertificate(folder.path), (request, response) => {
    const path = new URL(request.url, 'https://127.0.0.1').pathname
    const body = path === '/updates/latest.json' ? feed : files.get(path)
    if (body === null || body === undefined) return response.writeHead(404).end()
    response.writeHead(200, { 'Content-Length': body.length }).end(body)
  })
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve))
  const origin = `https://127.0.0.1:${server.address().port}`

  return {
    env: { KELVO_TEST_UPDATER_ENDPOINT: `${origin}/updates/latest.json`, KELVO_TEST_UPDATER_PUBKEY: base64(keys.pub) },
    /**
     * Offers `installer` (bytes) as `version`; `served` replaces the bytes sent after signing
     * (a tampered download). Without an installer the feed names no build for this platform.
     */
    publish(version, installer, served = installer) {
      const fileName = `Kelvo_${version}_x64-setup.exe`
      const platforms = {}
      if (installer) {
        const file = join(folder.path, fileName)
        writeFileSync(file, installer)
        const trusted = `timestamp:${Math.floor(Date.now() / 1000)}\tfile:${fileName}\tversion:${version}`
        execFileSync('minisign', ['-S', '-s', keys.sec, '-m', file, '-x', `${file}.minisig`, '-t', trusted], {
          stdio: 'ignore',
        })
        files.set(`/updates/${fileName}`, Buffer.from(served))
        platforms[TARGET] = { signature: base64(`${file}.minisig`), url: `${origin}/updates/${fileName}` }
      }
      feed = Buffer.from(
        JSON.stringify({ version, notes: 'Faster guide', pub_date: '2026-08-31T01:33:36Z', platforms }),
      )
    },
    /** The feed answers 404 from now on. */
    withdraw() {
      feed = null
    },
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections()
        server.close(() => {
          folder.remove()
          resolve()
        })
      }),
  }
}
