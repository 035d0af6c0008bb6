import { declaredCharset, decoderFor, encodingByMark } from '@/api/providers/body-text'

// The XML declaration sits in the first bytes; a little more covers odd spacing.
const DECLARATION_WINDOW = 1024
const DECLARED_ENCODING = /^<\?xml\s[^>]*?encoding\s*=\s*["']([A-Za-z][\w.:-]*)["']/

function encodingOfDeclaration(head: Uint8Array): string | undefined {
  const start = new TextDecoder('latin1').decode(head)
  return DECLARED_ENCODING.exec(start)?.[1]
}

/**
 * The first bytes of an XML document, held until its encoding is known: by byte-order mark, then
 * by the XML declaration's encoding, then by the Content-Type charset, else UTF-8.
 */
class DocumentHead {
  private pieces: Uint8Array[] = []
  private length = 0

  constructor(private readonly contentType: string | null | undefined) {}

  /** Holds a copy of `bytes` (the caller may release them); true once enough is held to tell the encoding. */
  add(bytes: Uint8Array): boolean {
    this.pieces.push(bytes.slice())
    this.length += bytes.length
    return this.length >= DECLARATION_WINDOW
  }

  /** The bytes held, handed over, and the decoder for the document. */
  take(): { head: Uint8Array; decoder: TextDecoder } {
    const head = new Uint8Array(this.length)
    let offset = 0
    for (const piece of this.pieces) {
      head.set(piece, offset)
      offset += piece.length
    }
    this.pieces = []
    const decoder =
      decoderFor(encodingByMark(head)) ??
      decoderFor(encodingOfDeclaration(head)) ??
      decoderFor(declaredCharset(this.contentType)) ??
      new TextDecoder('utf-8')
    return { head, decoder }
  }
}

/** Bytes of an XML document to text, piece by piece. A guide declared ISO-8859-1 keeps its accented letters. */
export class XmlTextDecoder {
  private decoder: TextDecoder | undefined
  private readonly head: DocumentHead

  constructor(contentType: string | null | undefined) {
    this.head = new DocumentHead(contentType)
  }

  push(bytes: Uint8Array): string {
    if (this.decoder) return this.decoder.decode(bytes, { stream: true })
    return this.head.add(bytes) ? this.decideAndDrain() : ''
  }

  end(): string {
    const rest = this.decoder ? '' : this.decideAndDrain()
    return rest + this.decoder!.decode()
  }

  private decideAndDrain(): string {
    const { head, decoder } = this.head.take()
    this.decoder = decoder
    // The decoder drops a mark of its own encoding at the start.
    return decoder.decode(head, { stream: true })
  }
}

const UTF8_MARK = [0xef, 0xbb, 0xbf]

/**
 * Bytes of an XML document to the same document in UTF-8, piece by piece, the encoding told as
 * XmlTextDecoder tells it: a UTF-8 document's pieces are handed on as they are, without becoming
 * text; any other is decoded and encoded again.
 */
export class XmlUtf8Decoder {
  private decoder: TextDecoder | undefined
  private passThrough = false
  private readonly head: DocumentHead
  private encoder: TextEncoder | undefined

  constructor(contentType: string | null | undefined) {
    this.head = new DocumentHead(contentType)
  }

  push(bytes: Uint8Array): Uint8Array {
    if (this.passThrough) return bytes
    if (this.decoder) return this.encoder!.encode(this.decoder.decode(bytes, { stream: true }))
    return this.head.add(bytes) ? this.decideAndDrain() : new Uint8Array(0)
  }

  end(): Uint8Array {
    const rest = this.decoder ? new Uint8Array(0) : this.decideAndDrain()
    if (this.passThrough) return rest
    const tail = this.encoder!.encode(this.decoder!.decode())
    if (rest.length === 0) return tail
    const whole = new Uint8Array(rest.length + tail.length)
    whole.set(rest)
    whole.set(tail, rest.length)
    return whole
  }

  private decideAndDrain(): Uint8Array {
    const { head, decoder } = this.head.take()
    this.decoder = decoder
    if (decoder.encoding === 'utf-8') {
      this.passThrough = true
      // As the decoder would, a mark at the start is dropped.
      return UTF8_MARK.every((byte, index) => head[index] === byte) ? head.subarray(UTF8_MARK.length) : head
    }
    this.encoder = new TextEncoder()
    return this.encoder.encode(decoder.decode(head, { stream: true }))
  }
}
