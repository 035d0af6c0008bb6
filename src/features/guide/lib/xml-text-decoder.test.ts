import { describe, expect, it } from 'vitest'
import { XmlTextDecoder } from './xml-text-decoder'

const latin1 = (text: string) => Uint8Array.from(text, (c) => c.charCodeAt(0))
const utf8 = (text: string) => new TextEncoder().encode(text)

function decodeInPieces(bytes: Uint8Array, contentType: string | null, pieceSize: number): string {
  const decoder = new XmlTextDecoder(contentType)
  let text = ''
  for (let at = 0; at < bytes.length; at += pieceSize) text += decoder.push(bytes.subarray(at, at + pieceSize))
  return text + decoder.end()
}

const title = 'Téléjournal – Ça commence'
const padding = ' '.repeat(3000)

describe('XmlTextDecoder', () => {
  it.each([
    [
      'the declaration names ISO-8859-1',
      latin1(`<?xml version="1.0" encoding="ISO-8859-1"?><tv>Télé ça${padding}</tv>`),
      'text/xml; charset=utf-8',
      `<?xml version="1.0" encoding="ISO-8859-1"?><tv>Télé ça${padding}</tv>`,
    ],
    [
      'a byte-order mark wins over the declaration',
      new Uint8Array([0xef, 0xbb, 0xbf, ...utf8(`<?xml version="1.0" encoding="ISO-8859-1"?><t>${title}</t>`)]),
      null,
      `<?xml version="1.0" encoding="ISO-8859-1"?><t>${title}</t>`,
    ],
    [
      'without a declaration the Content-Type charset counts',
      latin1('<tv>Télé</tv>'),
      'application/xml; charset=iso-8859-1',
      '<tv>Télé</tv>',
    ],
    [
      'without either it is UTF-8',
      utf8(`<?xml version="1.0"?><t>${title}${padding}</t>`),
      null,
      `<?xml version="1.0"?><t>${title}${padding}</t>`,
    ],
    [
      'an unknown encoding reads as UTF-8',
      utf8(`<?xml version="1.0" encoding="x-nothing"?><t>${title}</t>`),
      null,
      `<?xml version="1.0" encoding="x-nothing"?><t>${title}</t>`,
    ],
  ])('%s, however the bytes are split', (_, bytes, contentType, expected) => {
    for (const pieceSize of [1, 7, 4096]) expect(decodeInPieces(bytes, contentType, pieceSize)).toBe(expected)
  })
})
