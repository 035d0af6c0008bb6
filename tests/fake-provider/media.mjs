// Stream answers: real media from --media-dir when given, else a small placeholder.
import { createReadStream, statSync } from 'node:fs'
import { resolve, sep } from 'node:path'
import { isPaced, sendPaced } from './paced.mjs'
import { sendText } from './respond.mjs'

const TYPES = {
  '.m3u8': 'application/vnd.apple.mpegurl',
  '.ts': 'video/mp2t',
  '.mp4': 'video/mp4',
  '.mkv': 'video/x-matroska',
}

function typeOf(path) {
  return TYPES[path.slice(path.lastIndexOf('.'))] ?? 'application/octet-stream'
}

function placeholderLivePlaylist(name) {
  const sequence = Math.floor(Date.now() / 4000)
  const segments = [0, 1, 2].map(
    (i) => `#EXTINF:4.0,\n/media-placeholder/${encodeURIComponent(name)}-${sequence + i}.ts`,
  )
  return [
    '#EXTM3U',
    '#EXT-X-VERSION:3',
    '#EXT-X-TARGETDURATION:4',
    `#EXT-X-MEDIA-SEQUENCE:${sequence}`,
    ...segments,
    '',
  ].join('\n')
}

// Where a stream of the media folder is: live HLS, a title as VOD HLS, or a title as a file.
function mediaLocation(kind, name) {
  if (kind === 'live') return '/media/live/index.m3u8'
  return /\.m3u8$/i.test(name) ? '/media/vod/master.m3u8' : '/media/movie.mp4'
}

/** kind 'live' answers an HLS playlist, 'file' a media file (or a VOD HLS for an .m3u8 title). */
export function sendStream(req, res, kind, name, ctx) {
  if (ctx.mediaDir) {
    res.writeHead(302, { Location: mediaLocation(kind, name) })
    res.end()
  } else if (kind === 'live') {
    sendText(res, 200, placeholderLivePlaylist(name), TYPES['.m3u8'])
  } else {
    sendText(res, 200, `placeholder media ${name}\n`, typeOf(name))
  }
}

/** Serves /media/<path> from the media folder, with byte ranges so a player can seek, at ctx.pace. */
export function sendMediaFile(req, res, relativePath, ctx) {
  const root = resolve(ctx.mediaDir ?? '/nonexistent')
  const path = resolve(root, '.' + sep + decodeURIComponent(relativePath))
  let size
  try {
    if (!ctx.mediaDir || !path.startsWith(root + sep)) throw new Error('outside')
    size = statSync(path).size
  } catch {
    return sendText(res, 404, 'Not found')
  }
  const range = /^bytes=(\d*)-(\d*)$/.exec(req.headers.range ?? '')
  if (range && (range[1] !== '' || range[2] !== '')) {
    const start = range[1] === '' ? Math.max(0, size - Number(range[2])) : Number(range[1])
    const end = range[1] !== '' && range[2] !== '' ? Math.min(Number(range[2]), size - 1) : size - 1
    if (start > end) {
      res.writeHead(416, { 'Content-Range': `bytes */${size}` })
      return res.end()
    }
    res.writeHead(206, {
      'Content-Type': typeOf(path),
      'Content-Length': end - start + 1,
      'Content-Range': `bytes ${start}-${end}/${size}`,
      'Accept-Ranges': 'bytes',
    })
    return sendBytes(res, path, start, end, ctx.pace)
  }
  res.writeHead(200, { 'Content-Type': typeOf(path), 'Content-Length': size, 'Accept-Ranges': 'bytes' })
  return sendBytes(res, path, 0, size - 1, ctx.pace)
}

function sendBytes(res, path, start, end, pace) {
  if (isPaced(pace)) return sendPaced(res, path, start, end, pace)
  createReadStream(path, { start, end }).pipe(res)
}
