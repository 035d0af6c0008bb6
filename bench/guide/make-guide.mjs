// A large provider-shaped XMLTV guide and an M3U playlist that names it, written to a folder.
import { createWriteStream } from 'node:fs'
import { once } from 'node:events'
import { join } from 'node:path'

const HALF_HOUR = 30 * 60_000

const xmltvTime = (ms) => new Date(ms).toISOString().replace(/[-:T]/g, '').slice(0, 14) + ' +0000'

/**
 * `channels` × `perChannel` half-hour programmes around now, with titles and descriptions;
 * channel ids ch0, ch1, …. Returns the file's size in bytes.
 */
export async function writeGuide(path, channels, perChannel) {
  const out = createWriteStream(path)
  const first = Math.floor(Date.now() / HALF_HOUR) * HALF_HOUR - (perChannel / 2) * HALF_HOUR
  let size = 0
  const write = async (text) => {
    size += Buffer.byteLength(text)
    if (!out.write(text)) await once(out, 'drain')
  }
  await write('<?xml version="1.0" encoding="UTF-8"?>\n<tv generator-info-name="bench">\n')
  for (let c = 0; c < channels; c++)
    await write(`<channel id="ch${c}"><display-name>Channel ${c}</display-name></channel>\n`)
  for (let c = 0; c < channels; c++) {
    let block = ''
    for (let p = 0; p < perChannel; p++) {
      const start = first + p * HALF_HOUR
      // A description on every eighth, as sparse as real guides often are.
      const desc = p % 8 === 0 ? `<desc>Episode ${p} &amp; more.</desc>` : ''
      block +=
        `<programme start="${xmltvTime(start)}" stop="${xmltvTime(start + HALF_HOUR)}" channel="ch${c}">` +
        `<title>Show ${p % 97}</title>${desc}</programme>\n`
    }
    await write(block)
  }
  await write('</tv>\n')
  out.end()
  await once(out, 'finish')
  return size
}

/** An M3U of `channels` entries whose header names the guide at `guideUrl`. */
export function playlistFor(channels, guideUrl) {
  const lines = [`#EXTM3U url-tvg="${guideUrl}"`]
  for (let c = 0; c < channels; c++) {
    const name = `Channel ${String(c).padStart(4, '0')}`
    lines.push(`#EXTINF:-1 tvg-id="ch${c}" group-title="Group ${c % 20}",${name}`, `http://127.0.0.1:9/${c}.m3u8`)
  }
  return lines.join('\n') + '\n'
}

export const guidePath = (folder) => join(folder, 'guide.xml')
