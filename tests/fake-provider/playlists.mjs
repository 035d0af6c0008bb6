// M3U answers: the real fixture files, a generated playlist of any size, and one built from
// the fake panel's own live catalogue so that its streams and guide work end to end.
import { readFile } from 'node:fs/promises'
import { basename, join } from 'node:path'
import { sendText } from './respond.mjs'

const M3U_TYPE = 'audio/x-mpegurl; charset=utf-8'

/** A provider-shaped playlist: attributes, commas in quotes and names, player options, CRLF. */
export function generatePlaylist(entries) {
  const lines = ['#EXTM3U x-tvg-url="http://epg.example.com/guide.xml.gz"']
  for (let i = 0; i < entries; i++) {
    const group = `Group ${i % 250}${i % 7 === 0 ? ', Sport' : ''}`
    const name = i % 11 === 0 ? `Channel ${i}, HD` : `Channel ${i}`
    lines.push(
      `#EXTINF:-1 tvg-id="ch${i}.example" tvg-name="${name}" tvg-logo="https://logos.example.com/${i}/CR4,0,182,268.png" group-title="${group}",${name}`,
    )
    if (i % 13 === 0) lines.push('#EXTVLCOPT:http-user-agent=Mozilla/5.0 (X11; Linux x86_64)')
    lines.push(`http://stream.example.com:8080/live/user/pass/${100000 + i}.ts`)
  }
  return lines.join('\r\n') + '\r\n'
}

function catalogueTag(value) {
  return String(value).replace(/"/g, "'")
}

function cataloguePlaylist(ctx) {
  const [account] = ctx.xtream.accounts
  const base = `http://127.0.0.1:${ctx.port}`
  const credentials = `${encodeURIComponent(account.username)}/${encodeURIComponent(account.password)}`
  const groups = new Map(ctx.xtream.catalogue.liveCategories.map((c) => [String(c.category_id), c.category_name]))
  const lines = [
    `#EXTM3U url-tvg="${base}/xmltv.php?username=${encodeURIComponent(account.username)}&password=${encodeURIComponent(account.password)}"`,
  ]
  for (const s of ctx.xtream.catalogue.liveStreams) {
    lines.push(
      `#EXTINF:-1 tvg-id="${catalogueTag(s.epg_channel_id ?? '')}" tvg-logo="${catalogueTag(s.stream_icon ?? '')}" group-title="${catalogueTag(groups.get(String(s.category_id)) ?? '')}",${s.name}`,
      `${base}/live/${credentials}/${s.stream_id}.m3u8`,
    )
  }
  return lines.join('\n') + '\n'
}

/** Returns true when the request was for a playlist and has been answered. */
export async function handlePlaylist(req, res, url, ctx) {
  if (url.pathname === '/playlist.m3u') {
    sendText(res, 200, cataloguePlaylist(ctx), M3U_TYPE)
    return true
  }
  if (url.pathname === '/generated.m3u') {
    const entries = Math.min(Number(url.searchParams.get('entries')) || 1000, 1_000_000)
    sendText(res, 200, generatePlaylist(entries), M3U_TYPE)
    return true
  }
  if (!url.pathname.startsWith('/m3u/')) return false
  const name = basename(decodeURIComponent(url.pathname.slice('/m3u/'.length)))
  if (name in ctx.playlists) {
    // A playlist given as { body, type } is sent as those bytes under that content type.
    const playlist = ctx.playlists[name]
    if (typeof playlist === 'string') sendText(res, 200, playlist, M3U_TYPE)
    else sendText(res, 200, playlist.body, playlist.type)
    return true
  }
  try {
    const body = await readFile(join(ctx.fixturesDir, 'm3u', name))
    res.writeHead(200, { 'Content-Type': M3U_TYPE })
    res.end(body)
  } catch {
    sendText(res, 404, 'Not found')
  }
  return true
}
