// Posters and covers as providers serve them: plain http from the panel's own host. Every
// /images/<name> answers with the same small 2:3 PNG, its colour taken from the name.
import { deflateSync } from 'node:zlib'

const WIDTH = 40
const HEIGHT = 60

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1
  return c >>> 0
})

function crc32(bytes) {
  let c = 0xffffffff
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8)
  return (c ^ 0xffffffff) >>> 0
}

function chunk(type, data) {
  const length = Buffer.alloc(4)
  length.writeUInt32BE(data.length)
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data])
  const crc = Buffer.alloc(4)
  crc.writeUInt32BE(crc32(body))
  return Buffer.concat([length, body, crc])
}

/** A solid RGB PNG of the poster size. */
function solidPng([r, g, b]) {
  const header = Buffer.alloc(13)
  header.writeUInt32BE(WIDTH, 0)
  header.writeUInt32BE(HEIGHT, 4)
  header.set([8, 2, 0, 0, 0], 8) // 8 bits per channel, RGB, no interlace
  const row = Buffer.concat([Buffer.from([0]), Buffer.from(Array.from({ length: WIDTH }, () => [r, g, b]).flat())])
  const pixels = Buffer.concat(Array.from({ length: HEIGHT }, () => row))
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(pixels)),
    chunk('IEND', Buffer.alloc(0)),
  ])
}

function colourOf(name) {
  const hash = crc32(Buffer.from(name))
  return [hash & 0xff, (hash >>> 8) & 0xff, (hash >>> 16) & 0xff]
}

/** Answers /images/<name>; false for any other path. */
export function handleImage(res, url) {
  if (!url.pathname.startsWith('/images/')) return false
  const png = solidPng(colourOf(url.pathname))
  res.writeHead(200, { 'Content-Type': 'image/png', 'Content-Length': png.length })
  res.end(png)
  return true
}
