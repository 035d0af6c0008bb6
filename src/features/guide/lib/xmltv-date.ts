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
function digits(text: string, from: number, count: number): number {
  let value = 0
  for (let at = from; at < from + count; at += 1) {
    const digit = text.charCodeAt(at) - 48
    if (digit < 0 || digit > 9) return -1
    value = value * 10 + digit
  }
  return value
}

/**
 * The usual forms, "YYYYMMDDhhmmss" and "YYYYMMDDhhmmss +hhmm", read without a regular expression
 * or a Date (a large guide has millions); undefined for anything else.
 */
function usualForm(text: string): number | undefined {
  if (text.length !== 14 && !(text.length === 20 && text.charCodeAt(14) === 32)) return undefined
  const year = digits(text, 0, 4)
  const month = digits(text, 4, 2)
  const day = digits(text, 6, 2)
  const clock = digits(text, 8, 6)
  if (year < 0 || month < 1 || month > 12 || day < 0 || clock < 0) return undefined
  const seconds = Math.floor(clock / 10_000) * 3600 + (Math.floor(clock / 100) % 100) * 60 + (clock % 100)
  const utc = (daysToMonth(year, month) + day - 1) * DAY_MS + seconds * 1000
  if (text.length === 14) return utc
  const sign = text.charCodeAt(15)
  const offset = digits(text, 16, 4)
  if ((sign !== 43 && sign !== 45) || offset < 0) return undefined
  const offsetMs = (Math.floor(offset / 100) * 60 + (offset % 100)) * 60_000
  return sign === 43 ? utc - offsetMs : utc + offsetMs
}

/** Epoch milliseconds of an XMLTV timestamp, or NaN when the text is not a usable one. */
export function parseXmltvDate(text: string | undefined): number {
  if (!text) return NaN
  const usual = usualForm(text)
  if (usual !== undefined) return usual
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
