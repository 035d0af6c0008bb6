#!/usr/bin/env node
// Fake IPTV provider for tests and for trying the program by hand, on 127.0.0.1 only.
//   node tests/fake-provider/server.mjs [--port 8089] [--media-dir DIR]
// Serves: /playlist.m3u, /generated.m3u?entries=N, /m3u/<fixture file>, /images/<name> (posters); an Xtream Codes panel
// (/player_api.php, /xmltv.php, /live|movie|series/<user>/<pass>/<id>.<ext>, /timeshift/...; account user/pass);
// a Stalker portal (<any path>/portal.php; MAC 00:1A:79:00:00:01); the hosted playlist proxy
// (POST /.netlify/functions/fetchPlaylist). Media answers follow ctx.pace (paced.mjs). Failure modes by hand:
//   /__control?failure=500&match=get_live_streams&times=1   (modes: 401 500 slow malformed-json json-error auth-refused html reset, or any status)
//   /__control?clear=1
import { createServer } from 'node:http'
import { dirname, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'
import { buildCatalogue, buildPortal } from './catalogue.mjs'
import { applyFailure, FailureRules } from './failures.mjs'
import { handleImage } from './images.mjs'
import { sendMediaFile } from './media.mjs'
import { handlePlaylist } from './playlists.mjs'
import { handleProxy } from './proxy.mjs'
import { sendJson, sendText } from './respond.mjs'
import { handleStalker } from './stalker.mjs'
import { handleTimeshift } from './timeshift.mjs'
import { handleXtream } from './xtream.mjs'

const here = dirname(fileURLToPath(import.meta.url))
const THIRTY_DAYS = 30 * 24 * 3600

function control(res, query, failures) {
  if (query.has('clear')) failures.clear()
  if (query.has('failure')) {
    const times = query.has('times') ? Number(query.get('times')) : Infinity
    const match = query.get('match') ? new RegExp(query.get('match')) : undefined
    failures.add({ mode: query.get('failure'), match, times, delayMs: Number(query.get('delay') ?? 2000) })
  }
  sendJson(res, 200, { ok: true })
}

function buildContext(options, origin) {
  return {
    port: Number(new URL(origin).port),
    fixturesDir: options.fixturesDir ?? process.env.KELVO_FIXTURES_DIR ?? resolve(here, '../fixtures/real'),
    mediaDir: options.mediaDir,
    pace: {},
    playlists: { ...options.playlists },
    xtream: {
      accounts: options.xtream?.accounts ?? [
        { username: 'user', password: 'pass', expDate: String(Math.floor(Date.now() / 1000) + THIRTY_DAYS) },
      ],
      catalogue: { ...buildCatalogue(options.xtream?.size, `${origin}/images`), ...options.xtream?.catalogue },
    },
    stalker: {
      macAddresses: options.stalker?.macAddresses ?? ['00:1A:79:00:00:01'],
      portal: { ...buildPortal(options.stalker?.size), ...options.stalker?.portal },
      pageSize: options.stalker?.pageSize,
      reportedTotal: options.stalker?.reportedTotal,
      tokenTtlMs: options.stalker?.tokenTtlMs ?? 60_000,
      tokens: new Map(),
      links: new Set(),
    },
  }
}

/**
 * Starts the fake provider. Returns { url, port, ctx, failures, requests, stats, close }:
 * ctx holds the live data (tests may change it), failures switches failure modes,
 * requests logs { method, path, headers } and stats.maxInFlight the highest concurrency seen.
 */
export async function startFakeProvider(options = {}) {
  // Built once the port is known: the catalogue's posters point back at this server.
  let ctx
  const failures = new FailureRules()
  const requests = []
  const stats = { inFlight: 0, maxInFlight: 0 }

  async function route(req, res) {
    const url = new URL(req.url, 'http://127.0.0.1')
    const path = url.pathname + url.search
    if (url.pathname === '/__control') return control(res, url.searchParams, failures)
    requests.push({ method: req.method, path, headers: req.headers })
    const rule = failures.take(path)
    if (rule && (await applyFailure(rule, res))) return
    if (handleImage(res, url)) return
    if (url.pathname.startsWith('/media/')) return sendMediaFile(req, res, url.pathname.slice('/media/'.length), ctx)
    if (await handleProxy(req, res, url)) return
    if (handleXtream(req, res, url, ctx) || handleTimeshift(req, res, url, ctx) || handleStalker(req, res, url, ctx))
      return
    if (await handlePlaylist(req, res, url, ctx)) return
    sendText(res, 404, 'Not found')
  }

  const server = createServer((req, res) => {
    stats.inFlight += 1
    stats.maxInFlight = Math.max(stats.maxInFlight, stats.inFlight)
    res.on('close', () => (stats.inFlight -= 1))
    route(req, res).catch((error) => {
      if (!res.headersSent) sendText(res, 500, `Fake provider error: ${error.message}`)
      else res.destroy()
    })
  })
  await new Promise((resolveListen, reject) => {
    server.once('error', reject)
    server.listen(options.port ?? 0, '127.0.0.1', resolveListen)
  })
  ctx = buildContext(options, `http://127.0.0.1:${server.address().port}`)
  return {
    url: `http://127.0.0.1:${ctx.port}`,
    port: ctx.port,
    ctx,
    failures,
    requests,
    stats,
    close: () =>
      new Promise((resolveClose) => {
        server.closeAllConnections()
        server.close(() => resolveClose())
      }),
  }
}

function argument(name) {
  const index = process.argv.indexOf(name)
  return index === -1 ? undefined : process.argv[index + 1]
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const provider = await startFakeProvider({ port: Number(argument('--port') ?? 0), mediaDir: argument('--media-dir') })
  console.log(`Fake provider listening on ${provider.url}`)
  console.log(`  M3U:     ${provider.url}/playlist.m3u`)
  console.log(`  Xtream:  server ${provider.url}  user "user"  password "pass"`)
  console.log(`  Stalker: portal ${provider.url}/c/  MAC 00:1A:79:00:00:01`)
}
