import { decodeUtf8, TextBuilder, utf8Length } from './utf8-text'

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

/** An element name, and its bytes to match close tags and later start tags against. */
interface ElementName {
  text: string
  bytes: Uint8Array
}

const NAME_START =
  ':A-Z_a-z\\u00C0-\\u00D6\\u00D8-\\u00F6\\u00F8-\\u02FF\\u0370-\\u037D\\u037F-\\u1FFF\\u200C\\u200D' +
  '\\u2070-\\u218F\\u2C00-\\u2FEF\\u3001-\\uD7FF\\uF900-\\uFDCF\\uFDF0-\\uFFFD\\u{10000}-\\u{EFFFF}'
// The ranges of XML's Name production; names of ASCII letters alone are read without it.
// eslint-disable-next-line no-misleading-character-class -- code point ranges, not combined characters
const NAME = new RegExp(`^[${NAME_START}][${NAME_START}\\-.0-9\\u00B7\\u0300-\\u036F\\u203F\\u2040]*`, 'u')
const LT = 60
const GT = 62
const SLASH = 47
const BANG = 33
const QUESTION = 63
const QUOTE = 34
const APOSTROPHE = 39
const EQUALS = 61
const AMPERSAND = 38
const HASH = 35
const SEMICOLON = 59
const CR = 13
const LF = 10
const TAB = 9
const SPACE = 32
const EMPTY = new Uint8Array(0)
// Long enough to tell "<!--", "<![CDATA[" and "<!DOCTYPE" apart.
const LONGEST_OPENER = 9
// What a byte of text or of an attribute value asks for, as bits: looked up once per byte.
const AMPERSAND_BYTE = 1
const CR_BYTE = 2
// A line feed, carriage return or tab: made a plain space in an attribute value.
const BREAK_BYTE = 4
const BRACKET_BYTE = 8
const HIGH_BYTE = 16
const NOT_SPACE_BYTE = 32
const LT_BYTE = 64
// A control character, or a byte that may end U+FFFE or U+FFFF.
const SUSPECT_BYTE = 128
const BYTE_KINDS = new Uint8Array(256).map((_, byte) => {
  if (byte === 0xbe || byte === 0xbf) return SUSPECT_BYTE | HIGH_BYTE | NOT_SPACE_BYTE
  if (byte < 0x20 && byte !== TAB && byte !== LF && byte !== CR) return SUSPECT_BYTE | NOT_SPACE_BYTE
  if (byte === TAB || byte === LF) return BREAK_BYTE
  if (byte === CR) return BREAK_BYTE | CR_BYTE
  if (byte === SPACE) return 0
  if (byte === AMPERSAND) return AMPERSAND_BYTE | NOT_SPACE_BYTE
  if (byte === 93 /* ] */) return BRACKET_BYTE | NOT_SPACE_BYTE
  if (byte === LT) return LT_BYTE | NOT_SPACE_BYTE
  return byte >= 0x80 ? HIGH_BYTE | NOT_SPACE_BYTE : NOT_SPACE_BYTE
})
// Bytes that make text more than itself once decoded.
const TEXT_WORK = AMPERSAND_BYTE | CR_BYTE | HIGH_BYTE
const VALUE_WORK = AMPERSAND_BYTE | BREAK_BYTE | HIGH_BYTE
// An attribute's place in the list of the tag's attributes: start and end of its name and of its
// raw value, and the kinds of bytes in the value.
const ATTRIBUTE_FIELDS = 5
// Distinct element names kept: a guide uses a handful a million times over.
const KNOWN_NAMES = 64

const ascii = (text: string) => Uint8Array.from(text, (char) => char.charCodeAt(0))
const XML = ascii('xml')
const COMMENT_OPEN = ascii('<!--')
const COMMENT_CLOSE = ascii('-->')
const DOUBLE_DASH = ascii('--')
const CDATA_OPEN = ascii('<![CDATA[')
const CDATA_CLOSE = ascii(']]>')
const DOCTYPE_OPEN = ascii('<!DOCTYPE')
const INSTRUCTION_CLOSE = ascii('?>')
const BYTE_ORDER_MARK = [0xef, 0xbb, 0xbf]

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

function isSpace(byte: number): boolean {
  return byte === SPACE || byte === LF || byte === TAB || byte === CR
}

// ASCII letters, "_" and ":" may start a name; digits, "-" and "." may follow.
function asciiNameStart(byte: number): boolean {
  return (byte >= 97 && byte <= 122) || (byte >= 65 && byte <= 90) || byte === 95 || byte === 58
}

function asciiNameChar(byte: number): boolean {
  return asciiNameStart(byte) || (byte >= 48 && byte <= 57) || byte === 45 || byte === 46
}

function digitValue(byte: number, hex: boolean): number {
  if (byte >= 48 && byte <= 57) return byte - 48
  if (!hex) return -1
  const lower = byte | 0x20
  return lower >= 97 && lower <= 102 ? lower - 87 : -1
}

const PREDEFINED: [Uint8Array, number][] = [
  [ascii('amp'), 38],
  [ascii('lt'), 60],
  [ascii('gt'), 62],
  [ascii('quot'), 34],
  [ascii('apos'), 39],
]

/** The character of the predefined entity named from `from` to `to`, or -1. */
function predefinedEntity(bytes: Uint8Array, from: number, to: number): number {
  for (const [name, code] of PREDEFINED)
    if (name.length === to - from && sameBytes(bytes, from, name, 0, name.length)) return code
  return -1
}

function sameBytes(bytes: Uint8Array, at: number, other: Uint8Array, from: number, length: number): boolean {
  for (let index = 0; index < length; index += 1) if (bytes[at + index] !== other[from + index]) return false
  return true
}

/**
 * A strict, streaming XML reader for large documents: UTF-8 bytes go in piece by piece, tags and
 * the wanted character data come out as they complete; only the values asked for become strings.
 * Anything not well-formed (a mismatched or unclosed tag, a malformed attribute, an entity other
 * than the five predefined ones, a character XML does not allow, text outside the root element)
 * throws XmlSyntaxError. Entities declared in a DTD are never expanded. Each piece is looked at a
 * bounded number of times: an unfinished construct at the end of the bytes held is looked at again
 * only once the bytes held have doubled.
 */
export class XmlScanner {
  /** Set by the handler: character data is decoded only while this is true. */
  wantText = false
  /** The bytes being read: an attribute's raw value lies in them (see `plainAttribute`). */
  bytes: Uint8Array = EMPTY
  valueFrom = 0
  valueTo = 0
  // The unfinished end of what was written, at the start of a buffer reused throughout.
  private held = new Uint8Array(64 * 1024)
  private heldLength = 0
  private retryAt = 0
  private length = 0
  private started = false
  // Bytes read before those being read, and where the document starts (after a byte-order mark):
  // the XML declaration may only open the document.
  private consumed = 0
  private documentStart = 0
  private rootSeen = false
  private doctypeSeen = false
  private readonly open: ElementName[] = []
  private readonly attributes: number[] = []
  private attributeCount = 0
  private readonly names: ElementName[] = []
  private readonly builder = new TextBuilder()
  // Where the reference last read by `referenceAt` ends.
  private referenceEnd = 0

  constructor(private readonly handler: XmlHandler) {}

  write(bytes: Uint8Array): void {
    if (bytes.length === 0) return
    if (this.heldLength === 0) {
      // Read where it is; only its unfinished end is kept.
      const done = this.read(bytes, bytes.length, false)
      this.hold(bytes, done, bytes.length)
      this.retryAt = this.heldLength * 2
      return
    }
    this.hold(bytes, 0, bytes.length)
    if (this.heldLength >= this.retryAt) this.readHeld(false)
  }

  close(): void {
    this.readHeld(true)
    if (this.open.length > 0) throw new XmlSyntaxError(`unclosed tag: ${this.open.at(-1)!.text}`)
    if (!this.rootSeen) throw new XmlSyntaxError('document must contain a root element')
  }

  /** The decoded value of the reported tag's attribute `name` (ASCII), or undefined. */
  attribute(name: string): string | undefined {
    const index = this.attributeIndex(name)
    if (index < 0) return undefined
    const list = this.attributes
    return this.value(list[index + 2], list[index + 3], list[index + 4])
  }

  /**
   * Whether the reported tag has the attribute `name` (ASCII) with a value that is its bytes as
   * written (no reference, line break or tab in it); if so, the value is in `bytes` from
   * `valueFrom` to `valueTo`.
   */
  plainAttribute(name: string): boolean {
    const index = this.attributeIndex(name)
    const list = this.attributes
    if (index < 0 || list[index + 4] & (AMPERSAND_BYTE | BREAK_BYTE)) return false
    this.valueFrom = list[index + 2]
    this.valueTo = list[index + 3]
    return true
  }

  private attributeIndex(name: string): number {
    const list = this.attributes
    const bytes = this.bytes
    for (let index = 0; index < this.attributeCount; index += ATTRIBUTE_FIELDS) {
      const from = list[index]
      if (list[index + 1] - from !== name.length) continue
      let same = true
      for (let at = 0; same && at < name.length; at += 1) same = bytes[from + at] === name.charCodeAt(at)
      if (same) return index
    }
    return -1
  }

  /**
   * Throws for a character XML never allows (a control character, U+FFFE, U+FFFF) from `from` to
   * `to`. Text and attribute values are looked at as they are read, other markup once complete;
   * any other fault is reported only after all the bytes held are looked at, so that such a
   * character is what is reported wherever it is.
   */
  private checkCharacters(from: number, to: number): void {
    const bytes = this.bytes
    for (let at = from; at < to; at += 1) {
      const byte = bytes[at]
      if (byte < 0x20 ? byte !== TAB && byte !== LF && byte !== CR : byte >= 0xbe && byte <= 0xbf)
        if (byte < 0x20 || (at >= 2 && bytes[at - 1] === 0xbf && bytes[at - 2] === 0xef))
          throw new XmlSyntaxError('a character XML does not allow')
    }
  }

  /** Keeps `bytes` from `from` to `to` after those held. */
  private hold(bytes: Uint8Array, from: number, to: number): void {
    const needed = this.heldLength + to - from
    if (needed > this.held.length) {
      const larger = new Uint8Array(Math.max(needed, this.held.length * 2))
      larger.set(this.held.subarray(0, this.heldLength))
      this.held = larger
    }
    if (to > from) this.held.set(from === 0 && to === bytes.length ? bytes : bytes.subarray(from, to), this.heldLength)
    this.heldLength = needed
    this.bytes = this.held
  }

  private readHeld(end: boolean): void {
    const done = this.read(this.held, this.heldLength, end)
    this.held.copyWithin(0, done, this.heldLength)
    this.heldLength -= done
    this.retryAt = this.heldLength * 2
  }

  /** Reads complete constructs of `bytes` up to `length`; gives where the first unfinished one starts. */
  private read(bytes: Uint8Array, length: number, end: boolean): number {
    this.bytes = bytes
    this.length = length
    let from = 0
    if (!this.started) {
      const marked = BYTE_ORDER_MARK.every((byte, index) => index >= length || bytes[index] === byte)
      if (marked && length < BYTE_ORDER_MARK.length && !end) return 0
      this.started = true
      if (marked && length >= BYTE_ORDER_MARK.length) from = this.documentStart = BYTE_ORDER_MARK.length
    }
    let done: number
    try {
      done = this.scan(from, end)
    } catch (failure) {
      if (failure instanceof XmlSyntaxError) this.checkCharacters(0, length)
      throw failure
    }
    this.consumed += done
    return done
  }

  private scan(from: number, end: boolean): number {
    const bytes = this.bytes
    const length = this.length
    let at = from
    while (at < length) {
      let kinds = 0
      let lt = at
      while (lt < length) {
        const byte = bytes[lt]
        if (byte === LT) break
        kinds |= BYTE_KINDS[byte]
        lt += 1
      }
      if (lt === length) {
        if (!end) return at
        this.characters(at, length, kinds)
        return length
      }
      if (lt > at) this.characters(at, lt, kinds)
      const next = this.markup(lt, end)
      if (next < 0) {
        if (end) throw new XmlSyntaxError('the document ends inside markup')
        return lt
      }
      at = next
    }
    return at
  }

  private characters(from: number, to: number, kinds: number): void {
    if (kinds & SUSPECT_BYTE) this.checkCharacters(from, to)
    if (this.open.length === 0) {
      if (kinds & NOT_SPACE_BYTE) throw new XmlSyntaxError('text outside the root element')
      return
    }
    if (kinds & AMPERSAND_BYTE) this.checkReferences(from, to)
    if (kinds & BRACKET_BYTE && this.find(CDATA_CLOSE, from, to) !== -1) throw new XmlSyntaxError('"]]>" in text')
    if (this.wantText) this.handler.text(this.text(from, to, kinds, true))
  }

  private checkReferences(from: number, to: number): void {
    const bytes = this.bytes
    for (let at = from; at < to; at += 1) {
      if (bytes[at] !== AMPERSAND) continue
      const code = this.referenceAt(at, to)
      if (code < 0) throw new XmlSyntaxError('an undefined entity or a bare "&"')
      at = this.referenceEnd - 1
    }
  }

  /**
   * The character of the reference at `amp` (one of the five predefined entities or a character
   * reference) ending by `to`, its end in `referenceEnd`; -1 when there is none.
   */
  private referenceAt(amp: number, to: number): number {
    const bytes = this.bytes
    let at = amp + 1
    if (bytes[at] !== HASH) {
      while (at < to && asciiNameChar(bytes[at])) at += 1
      if (at >= to || bytes[at] !== SEMICOLON) return -1
      this.referenceEnd = at + 1
      return predefinedEntity(bytes, amp + 1, at)
    }
    const hex = bytes[at + 1] === 120 /* x */
    at += hex ? 2 : 1
    const digitsFrom = at
    let code = 0
    for (; at < to; at += 1) {
      const digit = digitValue(bytes[at], hex)
      if (digit < 0) break
      code = code * (hex ? 16 : 10) + digit
    }
    if (at === digitsFrom || at >= to || bytes[at] !== SEMICOLON) return -1
    // Past what a double holds exactly, read as the number it is written as.
    if (at - digitsFrom > 12) code = Number.parseInt(decodeUtf8(bytes, digitsFrom, at), hex ? 16 : 10)
    if (!validCodePoint(code)) throw new XmlSyntaxError(`character reference to an invalid character: ${code}`)
    this.referenceEnd = at + 1
    return code
  }

  /** Text from `from` to `to` with line ends made "\n", and references resolved unless in CDATA. */
  private text(from: number, to: number, kinds: number, references: boolean): string {
    const bytes = this.bytes
    const builder = this.builder
    if (!(kinds & TEXT_WORK)) return builder.ascii(bytes, from, to)
    for (let at = from; at < to;) {
      const byte = bytes[at]
      if (byte === AMPERSAND && references) {
        builder.codePoint(this.referenceAt(at, to))
        at = this.referenceEnd
      } else if (byte === CR) {
        builder.unit(LF)
        at += bytes[at + 1] === LF && at + 1 < to ? 2 : 1
      } else at = builder.character(bytes, at, to)
    }
    return builder.take()
  }

  /** An attribute value from `from` to `to`: line breaks and tabs made spaces, references resolved. */
  private value(from: number, to: number, kinds: number): string {
    const bytes = this.bytes
    const builder = this.builder
    if (!(kinds & VALUE_WORK)) return builder.ascii(bytes, from, to)
    for (let at = from; at < to;) {
      const byte = bytes[at]
      if (byte === AMPERSAND) {
        builder.codePoint(this.referenceAt(at, to))
        at = this.referenceEnd
      } else if (byte === CR || byte === LF || byte === TAB) {
        builder.unit(SPACE)
        at += byte === CR && bytes[at + 1] === LF && at + 1 < to ? 2 : 1
      } else at = builder.character(bytes, at, to)
    }
    return builder.take()
  }

  /** The first place of `needle` at or after `from` that ends by `to`, or -1. */
  private find(needle: Uint8Array, from: number, to = this.length): number {
    const bytes = this.bytes
    const first = needle[0]
    const last = to - needle.length
    for (let at = from; at <= last; at += 1)
      if (bytes[at] === first && sameBytes(bytes, at + 1, needle, 1, needle.length - 1)) return at
    return -1
  }

  private startsWith(needle: Uint8Array, at: number): boolean {
    return at + needle.length <= this.length && sameBytes(this.bytes, at, needle, 0, needle.length)
  }

  /** The place after white space at `from`. */
  private skipSpace(from: number): number {
    const bytes = this.bytes
    let at = from
    while (at < this.length && isSpace(bytes[at])) at += 1
    return at
  }

  /** The place after the name at `from`; `from` itself when none starts there. */
  private nameEnd(from: number): number {
    const bytes = this.bytes
    const length = this.length
    if (!asciiNameStart(bytes[from])) return bytes[from] >= 0x80 ? this.fullNameEnd(from) : from
    let at = from + 1
    while (at < length && asciiNameChar(bytes[at])) at += 1
    return at < length && bytes[at] >= 0x80 ? this.fullNameEnd(from) : at
  }

  /** A name with letters beyond ASCII, read by XML's production; the end of the bytes held when it may go on. */
  private fullNameEnd(from: number): number {
    const bytes = this.bytes
    let to = from
    while (to < this.length && (asciiNameChar(bytes[to]) || bytes[to] >= 0x80)) to += 1
    if (to === this.length) return to
    const match = NAME.exec(decodeUtf8(bytes, from, to))
    return match ? from + utf8Length(bytes, from, to, match[0].length) : from
  }

  /** The element name from `from` to `to`, as the one kept for it when it was seen before. */
  private nameAt(from: number, to: number): ElementName {
    const names = this.names
    const bytes = this.bytes
    const length = to - from
    for (let index = 0; index < names.length; index += 1) {
      const name = names[index]
      if (name.bytes.length === length && sameBytes(bytes, from, name.bytes, 0, length)) return name
    }
    const name = { text: decodeUtf8(bytes, from, to), bytes: bytes.slice(from, to) }
    if (names.length < KNOWN_NAMES) names.push(name)
    return name
  }

  /** Reads the markup at `lt`; gives the place after it, or -1 when it is unfinished. */
  private markup(lt: number, end: boolean): number {
    if (lt + 1 >= this.length) return -1
    switch (this.bytes[lt + 1]) {
      case SLASH:
        return this.endTag(lt)
      case QUESTION:
        return this.instruction(lt)
      case BANG:
        if (!end && this.length - lt < LONGEST_OPENER) return -1
        return this.declaration(lt)
      default:
        return this.startTag(lt)
    }
  }

  private endTag(lt: number): number {
    const name = this.open.at(-1)
    if (name === undefined) throw new XmlSyntaxError('a close tag outside the root element')
    const after = lt + 2 + name.bytes.length
    if (after > this.length) return -1
    if (!sameBytes(this.bytes, lt + 2, name.bytes, 0, name.bytes.length))
      return this.unexpected(lt, 'an unexpected close tag')
    const gt = this.skipSpace(after)
    if (gt === this.length) return -1
    if (this.bytes[gt] !== GT) throw new XmlSyntaxError(`an unexpected close tag for ${name.text}`)
    this.open.pop()
    this.handler.closeTag()
    return gt + 1
  }

  /** A mismatch, unless the bytes held end before the tag does. */
  private unexpected(lt: number, what: string): number {
    if (this.bytes.subarray(lt, this.length).indexOf(GT) === -1) return -1
    throw new XmlSyntaxError(what)
  }

  private instruction(lt: number): number {
    const close = this.find(INSTRUCTION_CLOSE, lt + 2)
    if (close === -1) return -1
    this.checkCharacters(lt, close)
    const targetEnd = this.nameEnd(lt + 2)
    if (targetEnd === lt + 2) throw new XmlSyntaxError('a processing instruction without a target')
    const bytes = this.bytes
    const xml = targetEnd - lt - 2 === XML.length && XML.every((byte, index) => (bytes[lt + 2 + index] | 0x20) === byte)
    if (xml && (!sameBytes(bytes, lt + 2, XML, 0, XML.length) || this.consumed + lt !== this.documentStart))
      throw new XmlSyntaxError('an XML declaration not at the start of the document')
    return close + 2
  }

  private declaration(lt: number): number {
    if (this.startsWith(COMMENT_OPEN, lt)) {
      const close = this.find(COMMENT_CLOSE, lt + 4)
      if (close === -1) return -1
      this.checkCharacters(lt, close)
      if (this.find(DOUBLE_DASH, lt + 4) < close) throw new XmlSyntaxError('"--" in a comment')
      return close + 3
    }
    if (this.startsWith(CDATA_OPEN, lt)) {
      if (this.open.length === 0) throw new XmlSyntaxError('CDATA outside the root element')
      const close = this.find(CDATA_CLOSE, lt + 9)
      if (close === -1) return -1
      this.checkCharacters(lt, close)
      // No references in CDATA: only its line ends need work.
      if (this.wantText) this.handler.text(this.text(lt + 9, close, CR_BYTE | HIGH_BYTE, false))
      return close + 3
    }
    if (this.startsWith(DOCTYPE_OPEN, lt)) {
      if (this.rootSeen || this.doctypeSeen) throw new XmlSyntaxError('a misplaced DOCTYPE')
      const close = this.doctypeEnd(lt + 9)
      if (close === -1) return -1
      this.checkCharacters(lt, close)
      this.doctypeSeen = true
      return close
    }
    throw new XmlSyntaxError('unknown markup after "<!"')
  }

  /** The place after a DOCTYPE's closing ">", past quoted text, an internal subset and its comments. */
  private doctypeEnd(from: number): number {
    const bytes = this.bytes
    let inSubset = false
    for (let at = from; at < this.length; at += 1) {
      const byte = bytes[at]
      if (byte === QUOTE || byte === APOSTROPHE) {
        at = this.bytes.subarray(0, this.length).indexOf(byte, at + 1)
        if (at === -1) return -1
      } else if (byte === LT && this.startsWith(COMMENT_OPEN, at)) {
        at = this.find(COMMENT_CLOSE, at + 4)
        if (at === -1) return -1
        at += 2
      } else if (byte === 91 /* [ */) inSubset = true
      else if (byte === 93 /* ] */) inSubset = false
      else if (byte === GT && !inSubset) return at + 1
    }
    return -1
  }

  private startTag(lt: number): number {
    const bytes = this.bytes
    const length = this.length
    let at = this.nameEnd(lt + 1)
    if (at === lt + 1) throw new XmlSyntaxError('a tag without a valid name')
    if (at === length) return -1
    const name = this.nameAt(lt + 1, at)
    this.attributeCount = 0
    let selfClosing = false
    for (;;) {
      const spaced = isSpace(bytes[at])
      at = this.skipSpace(at)
      if (at === length) return -1
      const byte = bytes[at]
      if (byte === GT) {
        at += 1
        break
      }
      if (byte === SLASH) {
        if (at + 1 === length) return -1
        if (bytes[at + 1] !== GT) throw new XmlSyntaxError('"/" inside a tag')
        selfClosing = true
        at += 2
        break
      }
      if (!spaced) throw new XmlSyntaxError('attributes not separated by white space')
      const valueEnd = this.attributeAt(at)
      if (valueEnd < 0) return -1
      at = valueEnd + 1
    }
    if (this.open.length === 0) {
      if (this.rootSeen) throw new XmlSyntaxError('a second root element')
      this.rootSeen = true
    }
    this.open.push(name)
    this.handler.openTag(name.text)
    if (selfClosing) {
      this.open.pop()
      this.handler.closeTag()
    }
    return at
  }

  /** Reads one attribute at `at` into the list; gives the place of its closing quote, or -1. */
  private attributeAt(at: number): number {
    const bytes = this.bytes
    const length = this.length
    const end = this.nameEnd(at)
    if (end === at) throw new XmlSyntaxError('an attribute without a valid name')
    let next = this.skipSpace(end)
    if (next === length) return -1
    if (bytes[next] !== EQUALS) throw new XmlSyntaxError('an attribute without a value')
    next = this.skipSpace(next + 1)
    if (next === length) return -1
    const quote = bytes[next]
    if (quote !== QUOTE && quote !== APOSTROPHE) throw new XmlSyntaxError('an attribute value without quotes')
    let kinds = 0
    let close = next + 1
    while (close < length) {
      const byte = bytes[close]
      if (byte === quote) break
      kinds |= BYTE_KINDS[byte]
      close += 1
    }
    if (close === length) return -1
    if (kinds & SUSPECT_BYTE) this.checkCharacters(next + 1, close)
    if (kinds & LT_BYTE) throw new XmlSyntaxError('"<" in an attribute value')
    if (kinds & AMPERSAND_BYTE) this.checkReferences(next + 1, close)
    const list = this.attributes
    for (let index = 0; index < this.attributeCount; index += ATTRIBUTE_FIELDS) {
      if (list[index + 1] - list[index] === end - at && sameBytes(bytes, list[index], bytes, at, end - at))
        throw new XmlSyntaxError('a duplicate attribute')
    }
    list[this.attributeCount] = at
    list[this.attributeCount + 1] = end
    list[this.attributeCount + 2] = next + 1
    list[this.attributeCount + 3] = close
    list[this.attributeCount + 4] = kinds
    this.attributeCount += ATTRIBUTE_FIELDS
    return close
  }
}
