// An Xtream Codes panel: player_api.php, xmltv.php and the stream paths.
import { sendJson, sendText } from './respond.mjs'
import { sendStream } from './media.mjs'

const LIST_ACTIONS = {
  get_live_categories: (c) => c.liveCategories,
  get_vod_categories: (c) => c.vodCategories,
  get_series_categories: (c) => c.seriesCategories,
  get_live_streams: (c) => c.liveStreams,
  get_vod_streams: (c) => c.vodStreams,
  get_series: (c) => c.series,
}

export function findAccount(ctx, username, password) {
  return ctx.xtream.accounts.find((account) => account.username === username && account.password === password)
}

function accountInfo(account, port) {
  return {
    user_info: {
      username: account.username,
      password: account.password,
      message: '',
      auth: 1,
      status: 'Active',
      exp_date: account.expDate,
      is_trial: '0',
      active_cons: 0,
      created_at: '1584243213',
      max_connections: '2',
      allowed_output_formats: ['m3u8', 'ts'],
    },
    server_info: {
      url: '127.0.0.1',
      port: String(port),
      server_protocol: 'http',
      timezone: 'UTC',
      timestamp_now: Math.floor(Date.now() / 1000),
    },
  }
}

function playerApi(res, query, ctx) {
  const account = findAccount(ctx, query.get('username'), query.get('password'))
  if (!account) return sendJson(res, 401, { user_info: { auth: 0 } })
  // An account the panel no longer accepts (expired, disabled): status 200, auth 0, every action.
  if (account.auth === 0)
    return sendJson(res, 200, { user_info: { username: account.username, auth: 0, status: 'Expired' } })
  const action = query.get('action')
  const catalogue = ctx.xtream.catalogue
  if (action === null) return sendJson(res, 200, accountInfo(account, ctx.port))
  const list = LIST_ACTIONS[action]
  if (list) {
    const categoryId = query.get('category_id')
    const items = list(catalogue)
    return sendJson(
      res,
      200,
      categoryId === null ? items : items.filter((item) => String(item.category_id) === categoryId),
    )
  }
  if (action === 'get_vod_info')
    return sendJson(res, 200, catalogue.vodInfo[query.get('vod_id')] ?? { info: [], movie_data: [] })
  if (action === 'get_series_info')
    return sendJson(res, 200, catalogue.seriesInfo[query.get('series_id')] ?? { seasons: [], info: [], episodes: [] })
  return sendJson(res, 200, [])
}

function escapeXml(text) {
  return String(text).replace(/[<>&"]/g, (c) => ({ '<': '&lt;', '>': '&gt;', '&': '&amp;', '"': '&quot;' })[c])
}

function xmltvTime(ms) {
  return new Date(ms).toISOString().replace(/[-:T]/g, '').slice(0, 14) + ' +0000'
}

function guide(ctx) {
  const hour = 3600_000
  const start = Math.floor(Date.now() / hour) * hour - hour
  const lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<tv generator-info-name="fake-provider">']
  const channels = ctx.xtream.catalogue.liveStreams.filter((s) => s.epg_channel_id)
  for (const s of channels) {
    lines.push(
      `  <channel id="${escapeXml(s.epg_channel_id)}"><display-name>${escapeXml(s.name)}</display-name></channel>`,
    )
  }
  for (const s of channels) {
    for (let i = 0; i < 3; i++) {
      lines.push(
        `  <programme start="${xmltvTime(start + i * hour)}" stop="${xmltvTime(start + (i + 1) * hour)}" channel="${escapeXml(s.epg_channel_id)}">` +
          `<title>${escapeXml(`${s.name} programme ${i + 1}`)}</title><desc>Programme ${i + 1}.</desc></programme>`,
      )
    }
  }
  lines.push('</tv>', '')
  return lines.join('\n')
}

const STREAM_PATH = /^\/(live|movie|series)\/([^/]+)\/([^/]+)\/([^/]+)$/

/** Returns true when the request was an Xtream Codes request and has been answered. */
export function handleXtream(req, res, url, ctx) {
  if (url.pathname === '/player_api.php') {
    playerApi(res, url.searchParams, ctx)
    return true
  }
  if (url.pathname === '/xmltv.php') {
    if (!findAccount(ctx, url.searchParams.get('username'), url.searchParams.get('password')))
      sendText(res, 401, 'Unauthorized')
    else sendText(res, 200, guide(ctx), 'application/xml; charset=utf-8')
    return true
  }
  const stream = STREAM_PATH.exec(url.pathname)
  if (!stream) return false
  const [, kind, user, pass, file] = stream
  if (!findAccount(ctx, decodeURIComponent(user), decodeURIComponent(pass))) sendText(res, 401, 'Unauthorized')
  else sendStream(req, res, kind === 'live' ? 'live' : 'file', file, ctx)
  return true
}
