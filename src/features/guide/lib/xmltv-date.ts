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

/** The two digits at `at` as a number, or -1 when either is not a digit. */
function twoDigits(bytes: Uint8Array, at: number): number {
  const tens = bytes[at] - 48
  const ones = bytes[at + 1] - 48
  return tens >= 0 && tens <= 9 && ones >= 0 && ones <= 9 ? tens * 10 + ones : -1
}

// The month of the last timestamp read, and its days from 1970: a guide's times are mostly in one.
let lastYear = -1
let lastMonth = -1
let lastMonthDays = 0

/**
 * The usual forms, "YYYYMMDDhhmmss" and "YYYYMMDDhhmmss +hhmm", read without a regular expression
 * or a Date (a large guide has millions); undefined for anything else.
 */
function usualForm(bytes: Uint8Array, from: number, to: number): number | undefined {
  const length = to - from
  if (length !== 14 && !(length === 20 && bytes[from + 14] === 32)) return undefined
  const century = twoDigits(bytes, from)
  const yearOfCentury = twoDigits(bytes, from + 2)
  const month = twoDigits(bytes, from + 4)
  const day = twoDigits(bytes, from + 6)
  const hours = twoDigits(bytes, from + 8)
  const minutes = twoDigits(bytes, from + 10)
  const seconds = twoDigits(bytes, from + 12)
  if ((century | yearOfCentury | day | hours | minutes | seconds) < 0 || month < 1 || month > 12) return undefined
  const year = century * 100 + yearOfCentury
  if (year !== lastYear || month !== lastMonth) {
    lastMonthDays = daysToMonth(year, month)
    lastYear = year
    lastMonth = month
  }
  const utc = (lastMonthDays + day - 1) * DAY_MS + (hours * 3600 + minutes * 60 + seconds) * 1000
  if (length === 14) return utc
  const sign = bytes[from + 15]
  const offsetHours = twoDigits(bytes, from + 16)
  const offsetMinutes = twoDigits(bytes, from + 18)
  if ((sign !== 43 && sign !== 45) || (offsetHours | offsetMinutes) < 0) return undefined
  const offsetMs = (offsetHours * 60 + offsetMinutes) * 60_000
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
