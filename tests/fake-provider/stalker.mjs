// A Stalker middleware portal: handshake with a MAC cookie, bearer tokens that expire,
// genres, channels (optionally in pages) and one-time stream links.
import { randomBytes } from 'node:crypto'
import { sendJson, sendText } from './respond.mjs'
import { sendStream } from './media.mjs'

function cookies(req) {
  const jar = {}
  for (const part of (req.headers.cookie ?? '').split(';')) {
    const eq = part.indexOf('=')
    if (eq !== -1) jar[part.slice(0, eq).trim()] = part.slice(eq + 1).trim()
  }
  return jar
}

function macOf(req) {
  try {
    return decodeURIComponent(cookies(req).mac ?? '')
  } catch {
    return ''
  }
}

function bearerToken(req) {
  return /^Bearer (.+)$/.exec(req.headers.authorization ?? '')?.[1]
}

function handshake(res, mac, ctx) {
  if (!ctx.stalker.macAddresses.includes(mac)) return sendJson(res, 200, { js: {} })
  const token = randomBytes(16).toString('hex').toUpperCase()
  ctx.stalker.tokens.set(token, { mac, expiresAt: Date.now() + ctx.stalker.tokenTtlMs })
  sendJson(res, 200, { js: { token, random: randomBytes(20).toString('hex') } })
}

function tokenIsValid(req, mac, ctx) {
  const session = ctx.stalker.tokens.get(bearerToken(req))
  return session !== undefined && session.mac === mac && session.expiresAt > Date.now()
}

// reportedTotal stands for a portal whose count runs ahead of the channels it hands out.
function channelsPage(query, ctx) {
  const { channels } = ctx.stalker.portal
  const { pageSize, reportedTotal = channels.length } = ctx.stalker
  if (!pageSize)
    return {
      total_items: String(reportedTotal),
      max_page_items: channels.length,
      selected_item: 0,
      cur_page: 0,
      data: channels,
    }
  const page = Math.max(1, Number(query.get('p')) || 1)
  const data = channels.slice((page - 1) * pageSize, page * pageSize)
  return { total_items: String(reportedTotal), max_page_items: pageSize, selected_item: 0, cur_page: page - 1, data }
}

function createLink(res, query, ctx) {
  const channel = ctx.stalker.portal.channels.find((candidate) => candidate.cmd === query.get('cmd'))
  if (!channel) return sendJson(res, 200, { js: { id: '', cmd: '', error: 'nothing_to_play' } })
  const linkToken = randomBytes(8).toString('hex')
  ctx.stalker.links.add(linkToken)
  const link = `http://127.0.0.1:${ctx.port}/stalker-stream/${channel.id}.m3u8?token=${linkToken}`
  sendJson(res, 200, {
    js: { id: channel.id, cmd: `ffmpeg ${link} extra`, streamer_id: 0, link_id: 3538, load: 0, error: '' },
  })
}

function portalApi(req, res, query, ctx) {
  const mac = macOf(req)
  const action = query.get('action')
  if (action === 'handshake') return handshake(res, mac, ctx)
  if (!tokenIsValid(req, mac, ctx)) return sendText(res, 401, 'Authorization failed.')
  if (action === 'get_profile') return sendJson(res, 200, { js: { id: '122342', status: 0, mac } })
  if (action === 'get_genres') return sendJson(res, 200, { js: ctx.stalker.portal.genres })
  if (action === 'get_all_channels') return sendJson(res, 200, { js: channelsPage(query, ctx) })
  if (action === 'create_link') return createLink(res, query, ctx)
  sendJson(res, 200, { js: null })
}

const STREAM_PATH = /^\/stalker-stream\/([^/]+)$/

/** Returns true when the request was a portal request and has been answered. */
export function handleStalker(req, res, url, ctx) {
  if (url.pathname.endsWith('/portal.php')) {
    portalApi(req, res, url.searchParams, ctx)
    return true
  }
  const stream = STREAM_PATH.exec(url.pathname)
  if (!stream) return false
  // A portal link works once.
  if (!ctx.stalker.links.delete(url.searchParams.get('token') ?? '')) sendText(res, 403, 'Forbidden')
  else sendStream(req, res, 'live', stream[1], ctx)
  return true
}
