// An HTTP or HTTPS server on 127.0.0.1 for the page's HTTP service: it echoes requests, sends
// large bodies and reports how far a body got before the client went away.
import { execFileSync } from 'node:child_process'
import { readFileSync, writeFileSync } from 'node:fs'
import { createServer as createHttpServer } from 'node:http'
import { createServer as createHttpsServer } from 'node:https'
import { join } from 'node:path'
import { buildDir } from './paths.mjs'

/** A certificate for 127.0.0.1 issued from the test build's own root, into `folder`. */
export function issueCertificate(folder) {
  const root = join(buildDir, 'test-tls')
  const [key, request, cert, ext] = ['server.key', 'server.csr', 'server.pem', 'server.ext'].map((name) =>
    join(folder, name),
  )
  writeFileSync(ext, 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n')
  const quiet = { stdio: 'ignore' }
  execFileSync(
    'openssl',
    [
      'req',
      '-new',
      '-newkey',
      'ec',
      '-pkeyopt',
      'ec_paramgen_curve:prime256v1',
      '-nodes',
      '-subj',
      '/CN=127.0.0.1',
      '-keyout',
      key,
      '-out',
      request,
    ],
    quiet,
  )
  execFileSync(
    'openssl',
    [
      'x509',
      '-req',
      '-in',
      request,
      '-CA',
      join(root, 'root.pem'),
      '-CAkey',
      join(root, 'root.key'),
      '-set_serial',
      String(Date.now()),
      '-days',
      '2',
      '-extfile',
      ext,
      '-out',
      cert,
    ],
    quiet,
  )
  return { key: readFileSync(key), cert: readFileSync(cert) }
}

/**
 * Routes: /echo (the request as JSON), /big?size=n (n bytes of a pattern), /endless?id=tag
 * (bytes until the client goes away; `transfers[tag]` tells how many were sent and whether
 * the connection closed).
 */
export async function startServiceServer(tls) {
  const transfers = {}
  const handler = (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1')
    if (url.pathname === '/echo') {
      const chunks = []
      request.on('data', (chunk) => chunks.push(chunk))
      request.on('end', () => {
        const body = JSON.stringify({
          method: request.method,
          headers: request.headers,
          body: Buffer.concat(chunks).toString(),
        })
        response.writeHead(200, { 'Content-Type': 'application/json', 'X-Served-By': 'service-server' }).end(body)
      })
      return
    }
    if (url.pathname === '/big' || url.pathname === '/endless') {
      const size = url.pathname === '/big' ? Number(url.searchParams.get('size')) : Infinity
      const transfer = (transfers[url.searchParams.get('id') ?? ''] = { sent: 0, closed: false })
      const block = Buffer.alloc(1 << 16)
      for (let i = 0; i < block.length; i++) block[i] = i % 251
      response.writeHead(
        200,
        size === Infinity ? { 'Content-Type': 'application/octet-stream' } : { 'Content-Length': size },
      )
      response.on('close', () => (transfer.closed = true))
      const pump = () => {
        while (transfer.sent < size && !transfer.closed) {
          const piece = block.subarray(0, Math.min(block.length, size - transfer.sent))
          transfer.sent += piece.length
          if (!response.write(piece)) return response.once('drain', pump)
        }
        if (!transfer.closed) response.end()
      }
      pump()
      return
    }
    response.writeHead(404).end()
  }
  const server = tls ? createHttpsServer(tls, handler) : createHttpServer(handler)
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve))
  const origin = `${tls ? 'https' : 'http'}://127.0.0.1:${server.address().port}`
  return {
    origin,
    transfers,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections()
        server.close(resolve)
      }),
  }
}
