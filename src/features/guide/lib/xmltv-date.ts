const XMLTV_TIME = /^(\d{4})(\d{2})(\d{2})(\d{2})(\d{2})(\d{2})(?:\s*([+-])(\d{2})(\d{2}))?$/

/** Epoch milliseconds of an XMLTV timestamp, or NaN when the text is not a usable one. */
export function parseXmltvDate(text: string | undefined): number {
  if (!text) return NaN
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
