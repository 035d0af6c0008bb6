// UTF-8 bytes to text and back for the guide's reader, without a view or a decoder call per value:
// a large guide has millions of short values, and each view or native call is an allocation or a
// costly crossing in the web view's engine.

const REPLACEMENT = 0xfffd
// Code units handed to String.fromCharCode at once: well below any engine's argument limit.
const UNITS_AT_ONCE = 4096

/**
 * The code point of the UTF-8 sequence at `at` (bytes up to `end`) and its length in bytes, as
 * `codePoint * 8 + length`. A malformed or cut sequence reads as U+FFFD over the bytes a
 * TextDecoder would replace, so that decoding values one by one gives what decoding the whole
 * document would.
 */
export function codePointAt(bytes: Uint8Array, at: number, end: number): number {
  const first = bytes[at]
  if (first < 0x80) return first * 8 + 1
  let needed: number
  let value: number
  let lower = 0x80
  let upper = 0xbf
  if (first >= 0xc2 && first <= 0xdf) {
    needed = 1
    value = first & 0x1f
  } else if (first >= 0xe0 && first <= 0xef) {
    needed = 2
    value = first & 0xf
    if (first === 0xe0) lower = 0xa0
    else if (first === 0xed) upper = 0x9f
  } else if (first >= 0xf0 && first <= 0xf4) {
    needed = 3
    value = first & 0x7
    if (first === 0xf0) lower = 0x90
    else if (first === 0xf4) upper = 0x8f
  } else return REPLACEMENT * 8 + 1
  for (let seen = 1; seen <= needed; seen += 1) {
    const byte = at + seen < end ? bytes[at + seen] : -1
    if (byte < lower || byte > upper) return REPLACEMENT * 8 + seen
    value = value * 64 + (byte & 0x3f)
    lower = 0x80
    upper = 0xbf
  }
  return value * 8 + needed + 1
}

// Texts up to this long are made from an array of their own length, kept for the next one as long:
// shortening the shared array each time costs a call into the engine.
const SHORT = 128

// Short texts made once and given again for the same bytes: a guide repeats its titles many
// times, and a string each would be what the collector copies while the import holds them.
const KEPT_LENGTH = 64
const KEPT_SLOTS = 4096

/** Text built up code unit by code unit, turned into a string in a few large steps. */
export class TextBuilder {
  private readonly units: number[] = []
  private count = 0
  private text = ''
  private readonly exactUnits: number[][] = []
  private readonly kept: string[] = new Array<string>(KEPT_SLOTS).fill('')

  /** The text of ASCII bytes from `from` to `to`. */
  ascii(bytes: Uint8Array, from: number, to: number): string {
    const length = to - from
    if (length > SHORT || this.count > 0 || this.text !== '') {
      for (let at = from; at < to; at += 1) this.unit(bytes[at])
      return this.take()
    }
    const units = (this.exactUnits[length] ??= new Array<number>(length).fill(0))
    let hash = length
    for (let index = 0; index < length; index += 1) {
      const byte = bytes[from + index]
      units[index] = byte
      hash = (Math.imul(hash, 31) + byte) | 0
    }
    if (length > KEPT_LENGTH) return String.fromCharCode.apply(null, units)
    const slot = hash & (KEPT_SLOTS - 1)
    const known = this.kept[slot]
    if (known.length === length) {
      let same = true
      for (let index = 0; same && index < length; index += 1) same = known.charCodeAt(index) === units[index]
      if (same) return known
    }
    const text = String.fromCharCode.apply(null, units)
    this.kept[slot] = text
    return text
  }

  unit(unit: number): void {
    this.units[this.count] = unit
    this.count += 1
    if (this.count === UNITS_AT_ONCE) this.flushUnits()
  }

  codePoint(code: number): void {
    if (code < 0x10000) return this.unit(code)
    const above = code - 0x10000
    this.unit(0xd800 + (above >> 10))
    this.unit(0xdc00 + (above & 0x3ff))
  }

  /** Adds the UTF-8 bytes from `from` to `to`. */
  utf8(bytes: Uint8Array, from: number, to: number): void {
    for (let at = from; at < to;) at = this.character(bytes, at, to)
  }

  /** Adds the character whose UTF-8 bytes start at `at` (bytes up to `end`); where the next one starts. */
  character(bytes: Uint8Array, at: number, end: number): number {
    const byte = bytes[at]
    if (byte < 0x80) {
      this.unit(byte)
      return at + 1
    }
    const read = codePointAt(bytes, at, end)
    this.codePoint(read >>> 3)
    return at + (read & 7)
  }

  /** The text built; the builder starts empty again. */
  take(): string {
    this.flushUnits()
    const text = this.text
    this.text = ''
    return text
  }

  private flushUnits(): void {
    const units = this.units
    units.length = this.count
    this.text += String.fromCharCode.apply(null, units)
    this.count = 0
  }
}

const builder = new TextBuilder()

/** The text of the UTF-8 bytes from `from` to `to`. */
export function decodeUtf8(bytes: Uint8Array, from: number, to: number): string {
  builder.utf8(bytes, from, to)
  return builder.take()
}

/** How many UTF-8 bytes the first `units` code units of the text at `from` take. */
export function utf8Length(bytes: Uint8Array, from: number, end: number, units: number): number {
  let at = from
  for (let counted = 0; counted < units;) {
    const read = codePointAt(bytes, at, end)
    counted += read >>> 3 >= 0x10000 ? 2 : 1
    at += read & 7
  }
  return at - from
}

/**
 * Text to UTF-8 bytes, piece by piece, into one reused buffer: each result is good until the next
 * call. A character outside the Basic Multilingual Plane cut between two pieces waits for its
 * second half.
 */
export class Utf8Encoder {
  private readonly encoder = new TextEncoder()
  private buffer = new Uint8Array(0)
  private highSurrogate = ''

  encode(text: string): Uint8Array {
    let piece = this.highSurrogate + text
    const last = piece.charCodeAt(piece.length - 1)
    this.highSurrogate = last >= 0xd800 && last <= 0xdbff ? piece.slice(-1) : ''
    if (this.highSurrogate) piece = piece.slice(0, -1)
    // Three bytes at most per code unit.
    if (this.buffer.length < piece.length * 3) this.buffer = new Uint8Array(piece.length * 3)
    const { written } = this.encoder.encodeInto(piece, this.buffer)
    return this.buffer.subarray(0, written)
  }

  /** The bytes still held: a lone high surrogate at the very end, as a TextEncoder writes it. */
  end(): Uint8Array {
    const rest = this.highSurrogate
    this.highSurrogate = ''
    return this.encoder.encode(rest)
  }
}
