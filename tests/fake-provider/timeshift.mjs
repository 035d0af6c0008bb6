// The Xtream Codes archive: /timeshift/<user>/<pass>/<minutes>/<YYYY-MM-DD:HH-MM>/<id>.m3u8 plays
// like a live stream of that channel.
import { sendStream } from './media.mjs'
import { sendText } from './respond.mjs'
import { findAccount } from './xtream.mjs'

const TIMESHIFT_PATH = /^\/timeshift\/([^/]+)\/([^/]+)\/(\d+)\/(\d{4}-\d{2}-\d{2}:\d{2}-\d{2})\/([^/]+)\.m3u8$/

/** Returns true when the request was for the archive and has been answered. */
export function handleTimeshift(req, res, url, ctx) {
  const match = TIMESHIFT_PATH.exec(url.pathname)
  if (!match) return false
  const [, user, pass, , , id] = match
  if (!findAccount(ctx, decodeURIComponent(user), decodeURIComponent(pass))) sendText(res, 401, 'Unauthorized')
  else sendStream(req, res, 'live', `timeshift-${id}`, ctx)
  return true
}
