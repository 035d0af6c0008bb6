import { declaredCharset, decoderFor, encodingByMark } from '@/api/providers/body-text'

// The XML declaration sits in the first bytes; a little more covers odd spacing.
const DECLARATION_WINDOW = 1024
const DECLARED_ENCODING = /^<\?xml\s[^>]*?encoding\s*=\s*["']([A-Za-z][\w.:-]*)["']/

function encodingOfDeclaration(head: Uint8Array): string | undefined {
  const start = new TextDecoder('latin1').decode(head)
  return DECLARED_ENCODING.exec(start)?.[1]
}

/**
 * Bytes of an XML document to text, piece by piece: by byte-order mark, then by the XML
 * declaration's encoding, then by the Content-Type charset, else UTF-8. A guide declared
 * ISO-8859-1 keeps its accented letters.
 */
export class XmlTextDecoder {
  private decoder: TextDecoder | undefined
  private head: Uint8Array[] = []
  private headLength = 0

  constructor(private readonly contentType: string | null | undefined) {}

  push(bytes: Uint8Array): string {
    if (this.decoder) return this.decoder.decode(bytes, { stream: true })
    this.head.push(bytes)
    this.headLength += bytes.length
    return this.headLength < DECLARATION_WINDOW ? '' : this.decideAndDrain()
  }

  end(): string {
    const rest = this.decoder ? '' : this.decideAndDrain()
    return rest + this.decoder!.decode()
  }

  private decideAndDrain(): string {
    const head = new Uint8Array(this.headLength)
    let offset = 0
    for (const piece of this.head) {
      head.set(piece, offset)
      offset += piece.length
    }
    this.head = []
    const mark = encodingByMark(head)
    this.decoder =
      decoderFor(mark) ??
      decoderFor(encodingOfDeclaration(head)) ??
      decoderFor(declaredCharset(this.contentType)) ??
      new TextDecoder('utf-8')
    // The decoder drops a mark of its own encoding at the start.
    return this.decoder.decode(head, { stream: true })
  }
}
