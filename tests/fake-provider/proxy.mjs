// The hosted playlist proxy: POST {"url"} → {"content"} or {"error"} with a failure status.
import { readBody, sendJson } from './respond.mjs'

export const PROXY_PATH = '/.netlify/functions/fetchPlaylist'

export async function handleProxy(req, res, url) {
  if (url.pathname !== PROXY_PATH) return false
  if (req.method !== 'POST') {
    sendJson(res, 405, { error: 'Method not allowed' })
    return true
  }
  let target
  try {
    target = JSON.parse(await readBody(req)).url
  } catch {
    target = undefined
  }
  if (typeof target !== 'string' || !/^https?:\/\//.test(target)) {
    sendJson(res, 400, { error: 'A valid http(s) url is required' })
    return true
  }
  try {
    const upstream = await fetch(target)
    // Like many proxies, its error texts quote the address it was asked for.
    if (!upstream.ok) sendJson(res, 502, { error: `Upstream responded with ${upstream.status} for ${target}` })
    else sendJson(res, 200, { content: await upstream.text() })
  } catch (error) {
    sendJson(res, 502, { error: `Upstream request failed: ${error.message}` })
  }
  return true
}
