import { decodeUtf8 } from './utf8-text'

const XMLTV_TIME = /^(\d{4})(\d{2})(\d{2})(\d{2})(\d{2})(\d{2})(?:\s*([+-])(\d{2})(\d{2}))?$/
const DAY_MS = 86_400_000

/** Days from 1970-01-01 to the first of the month, proleptic Gregorian; `month` from 1 to 12. */
function daysToMonth(year: number, month: number): number {
  const y = month <= 2 ? year - 1 : year
  const era = Math.floor(y / 400)
  const yearOfEra = y - era * 400
  const dayOfYear = Math.floor((153 * (month > 2 ? month - 3 : month + 9) + 2) / 5)
  return era * 146_097 + yearOfEra * 365 + Math.floor(yearOfEra / 4) - Math.floor(yearOfEra / 100) + dayOfYear - 719_468
}

/** The number of `count` digits at `from`, or -1 when one of them is not a digit. */
function digits(bytes: Uint8Array, from: number, count: number): number {
  let value = 0
  for (let at = from; at < from + count; at += 1) {
    const digit = bytes[at] - 48
    if (digit < 0 || digit > 9) return -1
    value = value * 10 + digit
  }
  return value
}

/**
 * The usual forms, "YYYYMMDDhhmmss" and "YYYYMMDDhhmmss +hhmm", read without a regular expression
 * or a Date (a large guide has millions); undefined for anything else.
 */
function usualForm(bytes: Uint8Array, from: number, to: number): number | undefined {
  const length = to - from
  if (length !== 14 && !(length === 20 && bytes[from + 14] === 32)) return undefined
  const year = digits(bytes, from, 4)
  const month = digits(bytes, from + 4, 2)
  const day = digits(bytes, from + 6, 2)
  const clock = digits(bytes, from + 8, 6)
  if (year < 0 || month < 1 || month > 12 || day < 0 || clock < 0) return undefined
  const seconds = Math.floor(clock / 10_000) * 3600 + (Math.floor(clock / 100) % 100) * 60 + (clock % 100)
  const utc = (daysToMonth(year, month) + day - 1) * DAY_MS + seconds * 1000
  if (length === 14) return utc
  const sign = bytes[from + 15]
  const offset = digits(bytes, from + 16, 4)
  if ((sign !== 43 && sign !== 45) || offset < 0) return undefined
  const offsetMs = (Math.floor(offset / 100) * 60 + (offset % 100)) * 60_000
  return sign === 43 ? utc - offsetMs : utc + offsetMs
}

// The usual forms of a timestamp given as text, copied here to be read as bytes.
const usualText = new Uint8Array(20)

/** Epoch milliseconds of an XMLTV timestamp, or NaN when the text is not a usable one. */
export function parseXmltvDate(text: string | undefined): number {
  if (!text) return NaN
  if (text.length === 14 || text.length === 20) {
    let ascii = true
    for (let at = 0; at < text.length; at += 1) {
      const code = text.charCodeAt(at)
      usualText[at] = code
      ascii &&= code < 0x80
    }
    const usual = ascii ? usualForm(usualText, 0, text.length) : undefined
    if (usual !== undefined) return usual
  }
  return otherForm(text)
}

/** Epoch milliseconds of the XMLTV timestamp in the UTF-8 bytes from `from` to `to`, or NaN. */
export function parseXmltvDateBytes(bytes: Uint8Array, from: number, to: number): number {
  return usualForm(bytes, from, to) ?? (to > from ? otherForm(decodeUtf8(bytes, from, to)) : NaN)
}

function otherForm(text: string): number {
  const match = XMLTV_TIME.exec(text.trim())
  if (!match) return NaN
  const [, year, month, day, hour, minute, second, sign, offsetHours, offsetMinutes] = match
  // Out-of-range fields carry over as in calendar arithmetic; unlike Date.UTC, years below 100 stay as written.
  const at = new Date(0)
  at.setUTCFullYear(+year, +month - 1, +day)
  const utc = at.setUTCHours(+hour, +minute, +second)
  if (sign === undefined) return utc
  const offsetMs = (+offsetHours * 60 + +offsetMinutes) * 60_000
  return sign === '+' ? utc - offsetMs : utc + offsetMs
}
