import { describe, expect, it } from 'vitest'
import { XmlTextDecoder, XmlUtf8Decoder } from './xml-text-decoder'

const latin1 = (text: string) => Uint8Array.from(text, (c) => c.charCodeAt(0))
const utf8 = (text: string) => new TextEncoder().encode(text)
const utf16le = (text: string) =>
  new Uint8Array(Uint16Array.from({ length: text.length }, (_, index) => text.charCodeAt(index)).buffer)

function decodeInPieces(bytes: Uint8Array, contentType: string | null, pieceSize: number): string {
  const decoder = new XmlTextDecoder(contentType)
  let text = ''
  for (let at = 0; at < bytes.length; at += pieceSize) text += decoder.push(bytes.subarray(at, at + pieceSize))
  return text + decoder.end()
}

/**
 * The document as XmlUtf8Decoder hands it on, read back as text (a byte-order mark left in would
 * show). Each piece is a buffer of its own, released once handed on, as the guide import does.
 */
function transcodeInPieces(bytes: Uint8Array, contentType: string | null, pieceSize: number): string {
  const decoder = new XmlUtf8Decoder(contentType)
  const pieces: Uint8Array[] = []
  for (let at = 0; at < bytes.length; at += pieceSize) {
    const piece = bytes.slice(at, at + pieceSize)
    pieces.push(decoder.push(piece).slice())
    structuredClone(piece.buffer, { transfer: [piece.buffer] })
  }
  pieces.push(decoder.end())
  return new TextDecoder('utf-8', { ignoreBOM: true }).decode(Uint8Array.from(pieces.flatMap((piece) => [...piece])))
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
    [
      'UTF-16 by its byte-order mark',
      Uint8Array.from([0xff, 0xfe, ...utf16le(`<t>${title} 𝒳</t>`)]),
      'text/xml; charset=iso-8859-1',
      `<t>${title} 𝒳</t>`,
    ],
  ])('%s, however the bytes are split, as text and as UTF-8', (_, bytes, contentType, expected) => {
    for (const pieceSize of [1, 7, 4096]) {
      expect(decodeInPieces(bytes, contentType, pieceSize)).toBe(expected)
      expect(transcodeInPieces(bytes, contentType, pieceSize)).toBe(expected)
    }
  })
})
