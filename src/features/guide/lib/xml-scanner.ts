/** A body that is not well-formed XML. */
export class XmlSyntaxError extends Error {}

/** What the scanner reports, in document order. */
export interface XmlHandler {
  /** A start tag; its attributes are readable through `scanner.attribute` during the call. */
  openTag(name: string): void
  closeTag(): void
  /** Character data (entities resolved, line ends normalised); only while `scanner.wantText`. */
  text(text: string): void
}

const NAME_START =
  ':A-Z_a-z\\u00C0-\\u00D6\\u00D8-\\u00F6\\u00F8-\\u02FF\\u0370-\\u037D\\u037F-\\u1FFF\\u200C\\u200D' +
  '\\u2070-\\u218F\\u2C00-\\u2FEF\\u3001-\\uD7FF\\uF900-\\uFDCF\\uFDF0-\\uFFFD\\u{10000}-\\u{EFFFF}'
// The ranges of XML's Name production; names of ASCII letters alone are read without it.
// eslint-disable-next-line no-misleading-character-class -- code point ranges, not combined characters
const NAME = new RegExp(`[${NAME_START}][${NAME_START}\\-.0-9\\u00B7\\u0300-\\u036F\\u203F\\u2040]*`, 'uy')
const REFERENCE = /&(?:(amp|lt|gt|quot|apos)|#([0-9]+)|#x([0-9A-Fa-f]+));/y
const REFERENCES = /&(?:(amp|lt|gt|quot|apos)|#([0-9]+)|#x([0-9A-Fa-f]+));/g
const PREDEFINED: Record<string, string> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" }
// Characters XML never allows, anywhere in a document.
// eslint-disable-next-line no-control-regex -- finding control characters is the point
const NOT_XML_CHAR = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]/
const LINE_ENDS = /\r\n?/g
const ATTRIBUTE_SPACE = /\r\n|[\r\n\t]/g
const LT = 60
const GT = 62
const SLASH = 47
const BANG = 33
const QUESTION = 63
const QUOTE = 34
const APOSTROPHE = 39
const EQUALS = 61
// The most of a piece joined to the unfinished end of the piece before it.
const BRIDGE = 16 * 1024
// Long enough to tell "<!--", "<![CDATA[" and "<!DOCTYPE" apart.
const LONGEST_OPENER = 9
// An attribute's place in the list of the tag's attributes, and what its value needs done to it:
// white space made plain spaces, references resolved.
const ATTRIBUTE_FIELDS = 5
const SPACED = 1
const REFERENCED = 2
// Distinct element names kept as one string each: a guide uses a handful a million times over.
const KNOWN_NAMES = 64

function validCodePoint(code: number): boolean {
  return (
    code === 0x9 ||
    code === 0xa ||
    code === 0xd ||
    (code >= 0x20 && code <= 0xd7ff) ||
    (code >= 0xe000 && code <= 0xfffd) ||
    (code >= 0x10000 && code <= 0x10ffff)
  )
}

function resolve(_: string, name?: string, decimal?: string, hex?: string): string {
  if (name) return PREDEFINED[name]
  const code = decimal ? Number.parseInt(decimal, 10) : Number.parseInt(hex!, 16)
  if (!validCodePoint(code)) throw new XmlSyntaxError(`character reference to an invalid character: ${code}`)
  return String.fromCodePoint(code)
}

function isSpace(code: number): boolean {
  return code === 32 || code === 10 || code === 9 || code === 13
}

/** The place after white space at `from`. */
function skipSpace(text: string, from: number): number {
  let at = from
  while (isSpace(text.charCodeAt(at))) at += 1
  return at
}

// ASCII letters, "_" and ":" may start a name; digits, "-" and "." may follow.
function asciiNameStart(code: number): boolean {
  return (code >= 97 && code <= 122) || (code >= 65 && code <= 90) || code === 95 || code === 58
}

function asciiNameChar(code: number): boolean {
  return asciiNameStart(code) || (code >= 48 && code <= 57) || code === 45 || code === 46
}

/** The place after the name at `from`; `from` itself when none starts there. */
function nameEnd(text: string, from: number): number {
  if (!asciiNameStart(text.charCodeAt(from))) return fullNameEnd(text, from)
  let at = from + 1
  while (asciiNameChar(text.charCodeAt(at))) at += 1
  return text.charCodeAt(at) >= 0x80 ? fullNameEnd(text, from) : at
}

function fullNameEnd(text: string, from: number): number {
  NAME.lastIndex = from
  return NAME.test(text) ? NAME.lastIndex : from
}

/** The next place of `needle` in one text at or after a position, found once per stretch. */
class NextIndex {
  private text = ''
  private at = -1

  constructor(private readonly needle: string) {}

  reset(text: string): void {
    this.text = text
    this.at = -1
  }

  /** The first place at or after `from`; the text's length when there is none. */
  from(from: number): number {
    if (this.at < from) {
      const found = this.text.indexOf(this.needle, from)
      this.at = found === -1 ? this.text.length : found
    }
    return this.at
  }
}

/**
 * A strict, streaming XML reader for large documents: text goes in piece by piece, tags and the
 * wanted character data come out as they complete. Anything not well-formed (a mismatched or
 * unclosed tag, a malformed attribute, an entity other than the five predefined ones, a character
 * XML does not allow, text outside the root element) throws XmlSyntaxError. Entities declared in a
 * DTD are never expanded. Each piece is looked at a bounded number of times: an unfinished
 * construct at the end of the text held is looked at again only once the text held has doubled.
 */
export class XmlScanner {
  /** Set by the handler: character data is cut out and resolved only while this is true. */
  wantText = false
  private held: string[] = []
  private highSurrogate = ''
  private heldLength = 0
  private retryAt = 0
  private started = false
  // Characters read before the text held: the XML declaration may only open the document.
  private consumed = 0
  private rootSeen = false
  private doctypeSeen = false
  private readonly open: string[] = []
  // The attributes of the tag being reported: start and end of each name and raw value in `text`,
  // and what the value needs done to it (SPACED, REFERENCED).
  private readonly attributes: number[] = []
  private attributeCount = 0
  private text = ''
  private readonly amps = new NextIndex('&')
  private readonly lts = new NextIndex('<')
  private readonly cdataEnds = new NextIndex(']]>')
  private readonly newlines = new NextIndex('\n')
  private readonly tabs = new NextIndex('\t')
  private readonly returns = new NextIndex('\r')
  private readonly names: string[] = []

  constructor(private readonly handler: XmlHandler) {}

  write(text: string): void {
    if (NOT_XML_CHAR.test(text)) throw new XmlSyntaxError('a character XML does not allow')
    // A character outside the Basic Multilingual Plane cut in two waits for its second half.
    let piece = this.highSurrogate + text
    const last = piece.charCodeAt(piece.length - 1)
    this.highSurrogate = last >= 0xd800 && last <= 0xdbff ? piece.slice(-1) : ''
    if (this.highSurrogate) piece = piece.slice(0, -1)
    if (piece.length === 0) return
    this.held.push(piece)
    this.heldLength += piece.length
    if (this.heldLength >= this.retryAt) this.scanHeld(false)
  }

  close(): void {
    if (this.highSurrogate) this.held.push(this.highSurrogate)
    this.scanHeld(true)
    if (this.open.length > 0) throw new XmlSyntaxError(`unclosed tag: ${this.open.at(-1)}`)
    if (!this.rootSeen) throw new XmlSyntaxError('document must contain a root element')
  }

  /** The decoded value of the reported tag's attribute `name`, or undefined. */
  attribute(name: string): string | undefined {
    const list = this.attributes
    for (let index = 0; index < this.attributeCount; index += ATTRIBUTE_FIELDS) {
      if (list[index + 1] - list[index] === name.length && this.text.startsWith(name, list[index]))
        return this.attributeValue(list[index + 2], list[index + 3], list[index + 4])
    }
    return undefined
  }

  private scanHeld(end: boolean): void {
    const held = this.held
    if (!this.started && held[0]?.charCodeAt(0) === 0xfeff) held[0] = held[0].slice(1)
    this.started = true
    let text = held.length === 1 ? held[0] : ''
    let from = 0
    if (held.length === 2 && held[0].length <= BRIDGE && held[1].length > BRIDGE) {
      // Joining a large piece to the unfinished end of the one before would copy it whole: the
      // construct that spans the two is read from a short join, the piece itself after it.
      const [rest, piece] = held
      const bridged = this.scanText(rest + piece.slice(0, BRIDGE), 0, false)
      if (bridged >= rest.length) {
        this.consumed += rest.length
        text = piece
        from = bridged - rest.length
      }
    }
    text ||= held.join('')
    const done = this.scanText(text, from, end)
    this.consumed += done
    const rest = done === text.length ? '' : text.slice(done)
    this.held = rest === '' ? [] : [rest]
    this.heldLength = rest.length
    this.retryAt = rest.length * 2
    this.text = ''
  }

  /** Reads `text` from `from`, `consumed` characters into the document; gives where it stopped. */
  private scanText(text: string, from: number, end: boolean): number {
    this.text = text
    this.amps.reset(text)
    this.lts.reset(text)
    this.cdataEnds.reset(text)
    this.newlines.reset(text)
    this.tabs.reset(text)
    this.returns.reset(text)
    return this.scan(text, from, end)
  }

  /** Reads complete constructs; gives where the first unfinished one starts. */
  private scan(text: string, from: number, end: boolean): number {
    const length = text.length
    let at = from
    while (at < length) {
      const lt = this.lts.from(at)
      if (lt === length) {
        if (!end) return at
        this.characters(at, length)
        return length
      }
      if (lt > at) this.characters(at, lt)
      const next = this.markup(text, lt, end)
      if (next < 0) {
        if (end) throw new XmlSyntaxError('the document ends inside markup')
        return lt
      }
      at = next
    }
    return at
  }

  private characters(from: number, to: number): void {
    const text = this.text
    if (this.open.length === 0) {
      if (skipSpace(text, from) < to) throw new XmlSyntaxError('text outside the root element')
      return
    }
    this.checkReferences(from, to)
    if (this.cdataEnds.from(from) + 3 <= to) throw new XmlSyntaxError('"]]>" in text')
    if (this.wantText) this.handler.text(this.resolved(from, to))
  }

  private checkReferences(from: number, to: number): void {
    for (let amp = this.amps.from(from); amp < to; amp = this.amps.from(REFERENCE.lastIndex)) {
      REFERENCE.lastIndex = amp
      const match = REFERENCE.exec(this.text)
      if (!match || REFERENCE.lastIndex > to) throw new XmlSyntaxError('an undefined entity or a bare "&"')
      if (match[1] === undefined) resolve(match[0], undefined, match[2], match[3])
    }
  }

  private resolved(from: number, to: number): string {
    let raw = this.text.slice(from, to)
    if (raw.includes('\r')) raw = raw.replace(LINE_ENDS, '\n')
    return raw.includes('&') ? raw.replace(REFERENCES, resolve) : raw
  }

  private attributeValue(from: number, to: number, needs: number): string {
    let raw = this.text.slice(from, to)
    if (needs & SPACED) raw = raw.replace(ATTRIBUTE_SPACE, ' ')
    return needs & REFERENCED ? raw.replace(REFERENCES, resolve) : raw
  }

  /** The element name from `from` to `to`, as the string kept for it when it was seen before. */
  private nameAt(text: string, from: number, to: number): string {
    const names = this.names
    const length = to - from
    for (let index = 0; index < names.length; index += 1) {
      const name = names[index]
      if (name.length === length && text.startsWith(name, from)) return name
    }
    const name = text.slice(from, to)
    if (names.length < KNOWN_NAMES) names.push(name)
    return name
  }

  /** Reads the markup at `lt`; gives the place after it, or -1 when it is unfinished. */
  private markup(text: string, lt: number, end: boolean): number {
    if (lt + 1 >= text.length) return -1
    switch (text.charCodeAt(lt + 1)) {
      case SLASH:
        return this.endTag(text, lt)
      case QUESTION:
        return this.instruction(text, lt)
      case BANG:
        if (!end && text.length - lt < LONGEST_OPENER) return -1
        return this.declaration(text, lt)
      default:
        return this.startTag(text, lt)
    }
  }

  private endTag(text: string, lt: number): number {
    const name = this.open.at(-1)
    if (name === undefined) throw new XmlSyntaxError('a close tag outside the root element')
    const after = lt + 2 + name.length
    if (after > text.length) return -1
    if (!text.startsWith(name, lt + 2)) return this.unexpected(text, lt, 'an unexpected close tag')
    const gt = skipSpace(text, after)
    if (gt === text.length) return -1
    if (text.charCodeAt(gt) !== GT) throw new XmlSyntaxError(`an unexpected close tag for ${name}`)
    this.open.pop()
    this.handler.closeTag()
    return gt + 1
  }

  /** A mismatch, unless the text held ends before the tag does. */
  private unexpected(text: string, lt: number, what: string): number {
    if (text.indexOf('>', lt) === -1) return -1
    throw new XmlSyntaxError(what)
  }

  private instruction(text: string, lt: number): number {
    const close = text.indexOf('?>', lt + 2)
    if (close === -1) return -1
    const targetEnd = nameEnd(text, lt + 2)
    if (targetEnd === lt + 2) throw new XmlSyntaxError('a processing instruction without a target')
    const target = text.slice(lt + 2, targetEnd)
    if (target.toLowerCase() === 'xml' && (target !== 'xml' || this.consumed + lt !== 0))
      throw new XmlSyntaxError('an XML declaration not at the start of the document')
    return close + 2
  }

  private declaration(text: string, lt: number): number {
    if (text.startsWith('<!--', lt)) {
      const close = text.indexOf('-->', lt + 4)
      if (close === -1) return -1
      if (text.indexOf('--', lt + 4) < close) throw new XmlSyntaxError('"--" in a comment')
      return close + 3
    }
    if (text.startsWith('<![CDATA[', lt)) {
      if (this.open.length === 0) throw new XmlSyntaxError('CDATA outside the root element')
      const close = this.cdataEnds.from(lt + 9)
      if (close === text.length) return -1
      if (this.wantText) {
        const data = text.slice(lt + 9, close)
        this.handler.text(data.includes('\r') ? data.replace(LINE_ENDS, '\n') : data)
      }
      return close + 3
    }
    if (text.startsWith('<!DOCTYPE', lt)) {
      if (this.rootSeen || this.doctypeSeen) throw new XmlSyntaxError('a misplaced DOCTYPE')
      const close = this.doctypeEnd(text, lt + 9)
      if (close !== -1) this.doctypeSeen = true
      return close
    }
    throw new XmlSyntaxError('unknown markup after "<!"')
  }

  /** The place after a DOCTYPE's closing ">", past quoted text, an internal subset and its comments. */
  private doctypeEnd(text: string, from: number): number {
    let inSubset = false
    for (let at = from; at < text.length; at += 1) {
      const code = text.charCodeAt(at)
      if (code === QUOTE || code === APOSTROPHE) {
        at = text.indexOf(text[at], at + 1)
        if (at === -1) return -1
      } else if (code === LT && text.startsWith('<!--', at)) {
        at = text.indexOf('-->', at + 4)
        if (at === -1) return -1
        at += 2
      } else if (code === 91 /* [ */) inSubset = true
      else if (code === 93 /* ] */) inSubset = false
      else if (code === GT && !inSubset) return at + 1
    }
    return -1
  }

  private startTag(text: string, lt: number): number {
    const length = text.length
    let at = nameEnd(text, lt + 1)
    if (at === lt + 1) throw new XmlSyntaxError('a tag without a valid name')
    if (at === length) return -1
    const name = this.nameAt(text, lt + 1, at)
    this.attributeCount = 0
    let selfClosing = false
    for (;;) {
      const spaced = isSpace(text.charCodeAt(at))
      at = skipSpace(text, at)
      if (at === length) return -1
      const code = text.charCodeAt(at)
      if (code === GT) {
        at += 1
        break
      }
      if (code === SLASH) {
        if (at + 1 === length) return -1
        if (text.charCodeAt(at + 1) !== GT) throw new XmlSyntaxError('"/" inside a tag')
        selfClosing = true
        at += 2
        break
      }
      if (!spaced) throw new XmlSyntaxError('attributes not separated by white space')
      const valueEnd = this.attributeAt(text, at)
      if (valueEnd < 0) return -1
      at = valueEnd + 1
    }
    if (this.open.length === 0) {
      if (this.rootSeen) throw new XmlSyntaxError('a second root element')
      this.rootSeen = true
    }
    this.open.push(name)
    this.handler.openTag(name)
    if (selfClosing) {
      this.open.pop()
      this.handler.closeTag()
    }
    return at
  }

  /** Reads one attribute at `at` into the list; gives the place of its closing quote, or -1. */
  private attributeAt(text: string, at: number): number {
    const length = text.length
    const end = nameEnd(text, at)
    if (end === at) throw new XmlSyntaxError('an attribute without a valid name')
    let next = skipSpace(text, end)
    if (next === length) return -1
    if (text.charCodeAt(next) !== EQUALS) throw new XmlSyntaxError('an attribute without a value')
    next = skipSpace(text, next + 1)
    if (next === length) return -1
    const quote = text.charCodeAt(next)
    if (quote !== QUOTE && quote !== APOSTROPHE) throw new XmlSyntaxError('an attribute value without quotes')
    const close = text.indexOf(quote === QUOTE ? '"' : "'", next + 1)
    if (close === -1) return -1
    if (this.lts.from(next + 1) < close) throw new XmlSyntaxError('"<" in an attribute value')
    const needs =
      (this.newlines.from(next) < close || this.tabs.from(next) < close || this.returns.from(next) < close
        ? SPACED
        : 0) | (this.amps.from(next) < close ? REFERENCED : 0)
    this.checkReferences(next + 1, close)
    const list = this.attributes
    for (let index = 0; index < this.attributeCount; index += ATTRIBUTE_FIELDS) {
      if (list[index + 1] - list[index] === end - at && text.startsWith(text.slice(at, end), list[index]))
        throw new XmlSyntaxError('a duplicate attribute')
    }
    list[this.attributeCount] = at
    list[this.attributeCount + 1] = end
    list[this.attributeCount + 2] = next + 1
    list[this.attributeCount + 3] = close
    list[this.attributeCount + 4] = needs
    this.attributeCount += ATTRIBUTE_FIELDS
    return close
  }
}
