import { maskCredentialsInText } from './mask-credentials'

// The page's one road to the console. Console output is what users paste into bug reports, so
// every part goes out as text masked as the screen masks it: an object is summarised (its fields
// a level or two deep, every string in it masked), never handed over as it is, since the console
// would show the provider addresses inside it in full.
const DEEPEST = 2
const MOST_FIELDS = 24
const LONGEST_PART = 4000

function summary(value: unknown, depth: number): string {
  if (typeof value === 'string')
    return depth === 0 ? maskCredentialsInText(value) : JSON.stringify(maskCredentialsInText(value))
  if (value === null || typeof value !== 'object') return typeof value === 'function' ? '[function]' : String(value)
  if (value instanceof Error) return maskCredentialsInText(`${value.name}: ${value.message}`)
  // A media buffer has as many keys as bytes: its size says enough.
  if (ArrayBuffer.isView(value) || value instanceof ArrayBuffer)
    return `[${value.constructor.name} ${value.byteLength} bytes]`
  if (depth > DEEPEST) return Array.isArray(value) ? '[…]' : '{…}'
  if (Array.isArray(value))
    return `[${value
      .slice(0, MOST_FIELDS)
      .map((item) => summary(item, depth + 1))
      .join(', ')}]`
  const fields: string[] = []
  for (const key of Object.keys(value).slice(0, MOST_FIELDS)) {
    let field: unknown
    try {
      field = (value as Record<string, unknown>)[key]
    } catch {
      continue
    }
    if (typeof field !== 'function') fields.push(`${maskCredentialsInText(key)}: ${summary(field, depth + 1)}`)
  }
  return `{${fields.join(', ')}}`
}

/** A part of a console line as the console may show it: masked text, cut at a length a line can bear. */
function logText(part: unknown): string {
  const text = summary(part, 0)
  return text.length > LONGEST_PART ? `${text.slice(0, LONGEST_PART)}…` : text
}

export const log = {
  error: (...parts: unknown[]) => console.error(...parts.map(logText)),
  warn: (...parts: unknown[]) => console.warn(...parts.map(logText)),
}
