// Provider addresses carry account secrets in four places: user info, query values, fragment
// values and the Xtream stream paths. Error texts and log lines show them masked, as the host
// does (shell/core/mask_credentials.cpp); the secrets of the saved sources, once known, are
// masked wherever they stand.
const MASK = '***'

const URL_PARTS = /^([a-z][a-z0-9+.-]*:\/\/)([^/?#]*)([^?#]*)(\?[^#]*)?(#.*)?$/i
const URL_IN_TEXT = /\b[a-z][a-z0-9+.-]*:\/\/[^\s"'<>()]+/gi
const CREDENTIAL_NAME =
  /^(u|user|username|usr|login|p|pass|password|passwd|pwd|pw|token|access_token|play_token|auth|auth_token|mac|key|api_key|apikey|secret|sig|signature|session|sessionid|sid)$/i
// Stream paths of an Xtream Codes panel: /<kind>/<user>/<password>/<rest>.
const XTREAM_STREAM_KINDS = new Set(['live', 'movie', 'series', 'timeshift'])
// The last segment of /<user>/<password>/<stream id>, as the panels' M3U exports write live
// channels: a number, bare or as .ts or .m3u8, or a name as .ts. Under a path prefix only a bare
// number: a name as .ts there is as likely a segment of a stream (/tv/hls/ch1/seg-5.ts).
const STREAM_ID = /^(\d+(\.(ts|m3u8))?|[^.]+\.ts)$/i
const PREFIXED_STREAM_ID = /^\d+$/
// Known secrets shorter than this are masked only by their place in a URL: they would mask words.
const SHORTEST_KNOWN_SECRET = 3

let knownSecretForms: readonly string[] = []

/** Where the two names of an Xtream stream path stand in its segments, or -1. */
function streamNamesAt(segments: readonly string[]): number {
  const kind = segments.findIndex(
    (segment, i) => XTREAM_STREAM_KINDS.has(segment.toLowerCase()) && i + 3 < segments.length,
  )
  if (kind !== -1) return kind + 1
  if (segments.length < 4 || segments[0] !== '') return -1
  const names = segments.length - 3
  const [user, password, id] = segments.slice(names)
  const idForm = names === 1 ? STREAM_ID : PREFIXED_STREAM_ID
  return user && password && idForm.test(id) ? names : -1
}

function maskUserInfo(authority: string): string {
  const at = authority.lastIndexOf('@')
  return at === -1 ? authority : `${MASK}${authority.slice(at)}`
}

function maskStreamPath(path: string): string {
  const segments = path.split('/')
  const names = streamNamesAt(segments)
  if (names === -1) return path
  segments[names] = MASK
  segments[names + 1] = MASK
  return segments.join('/')
}

function decodeComponent(raw: string): string {
  try {
    return decodeURIComponent(raw)
  } catch {
    return raw
  }
}

/** A query or fragment part as written, "+" for a space and percent-escapes decoded. */
function decodeParameter(raw: string): string {
  return decodeComponent(raw.replace(/\+/g, ' '))
}

function isSecretPair(pair: string): boolean {
  const eq = pair.indexOf('=')
  return eq !== -1 && CREDENTIAL_NAME.test(decodeParameter(pair.slice(0, eq)).trim())
}

/**
 * The "name=value" pairs of a query or fragment with where each starts: parted by "&", or by ";"
 * where another pair follows (the older separator, and the "&amp;" of an address copied out of
 * HTML). A ";" with no "=" after it belongs to the value before it.
 */
function pairsOf(text: string): { at: number; pair: string }[] {
  const pairs: { at: number; pair: string }[] = []
  let at = 0
  for (const piece of text.split('&')) {
    let start = at
    let pieceAt = at
    for (const part of piece.split(';')) {
      if (pieceAt > at && part.includes('=')) {
        pairs.push({ at: start, pair: text.slice(start, pieceAt - 1) })
        start = pieceAt
      }
      pieceAt += part.length + 1
    }
    pairs.push({ at: start, pair: text.slice(start, at + piece.length) })
    at += piece.length + 1
  }
  return pairs
}

function maskPairs(text: string): string {
  let out = ''
  let copied = 0
  for (const { at, pair } of pairsOf(text)) {
    if (!isSecretPair(pair)) continue
    const value = at + pair.indexOf('=') + 1
    out += text.slice(copied, value) + MASK
    copied = at + pair.length
  }
  return out + text.slice(copied)
}

/** The URL with its user info, credential query and fragment values and Xtream path credentials masked. */
export function maskCredentials(url: string): string {
  const parts = URL_PARTS.exec(url)
  if (!parts) return url
  const [, scheme, authority, path, query = '', fragment = ''] = parts
  return maskKnown(
    scheme +
      maskUserInfo(authority) +
      maskStreamPath(path) +
      (query && '?' + maskPairs(query.slice(1))) +
      (fragment && '#' + maskPairs(fragment.slice(1))),
  )
}

/** The secrets that maskCredentials masks in `url` by their place, decoded. */
export function credentialsIn(url: string): string[] {
  const parts = URL_PARTS.exec(url)
  if (!parts) return []
  const [, , authority, path, query = '', fragment = ''] = parts
  const secrets: string[] = []
  const at = authority.lastIndexOf('@')
  if (at !== -1) secrets.push(...authority.slice(0, at).split(/:(.*)/s, 2).map(decodeComponent))
  const segments = path.split('/')
  const names = streamNamesAt(segments)
  if (names !== -1) secrets.push(decodeComponent(segments[names]), decodeComponent(segments[names + 1]))
  for (const pairs of [query.slice(1), fragment.slice(1)]) {
    for (const { pair } of pairsOf(pairs)) {
      if (isSecretPair(pair)) secrets.push(decodeParameter(pair.slice(pair.indexOf('=') + 1)))
    }
  }
  return secrets.filter(Boolean)
}

function encodedForm(secret: string): string {
  try {
    return encodeURIComponent(secret)
  } catch {
    return secret
  }
}

/** The forms to look for. */
function secretForms(secrets: Iterable<string>): string[] {
  const forms = new Set<string>()
  for (const secret of secrets) {
    if (secret.length < SHORTEST_KNOWN_SECRET) continue
    forms.add(secret)
    forms.add(encodedForm(secret))
  }
  return [...forms]
}

const WORD_CHAR = /^[a-z0-9]$/i
const isWordChar = (c: string | undefined) => c !== undefined && WORD_CHAR.test(c)

/**
 * Whether `form` stands at `at` on its own: not glued to a letter or digit on a side where it
 * begins or ends with one ("user" in "username" is a word, not the secret).
 */
function standsAlone(text: string, at: number, form: string): boolean {
  if (!text.startsWith(form, at)) return false
  const end = at + form.length
  if (isWordChar(form[0]) && at > 0 && isWordChar(text[at - 1])) return false
  return !(isWordChar(form[form.length - 1]) && end < text.length && isWordChar(text[end]))
}

/**
 * Every occurrence of one of `forms` that stands alone masked, a run of hidden characters by one
 * mask. Every occurrence is found before any is masked: read left to right, a short secret that
 * matched where a longer one begins ("p=s%" in "p=s%20secret") would have left the rest shown.
 */
function maskKnown(text: string, forms: readonly string[] = knownSecretForms): string {
  if (forms.length === 0) return text
  const hidden = new Uint8Array(text.length)
  for (const form of forms) {
    for (let at = text.indexOf(form); at !== -1; at = text.indexOf(form, at + 1)) {
      if (standsAlone(text, at, form)) hidden.fill(1, at, at + form.length)
    }
  }
  let out = ''
  for (let at = 0; at < text.length; at++) {
    if (!hidden[at]) out += text[at]
    else if (at === 0 || !hidden[at - 1]) out += MASK
  }
  return out
}

/**
 * The secrets of the user's saved sources (user names, passwords, MAC addresses, the secrets in
 * their addresses): from now on every masked text hides them wherever they stand.
 */
export function setKnownSecrets(secrets: Iterable<string>): void {
  knownSecretForms = secretForms(secrets)
}

/** The text with every URL in it masked as maskCredentials does, and the known secrets and `secrets` anywhere. */
export function maskCredentialsInText(text: string, secrets: readonly string[] = []): string {
  // The known secrets first and whole: a URL in a text ends at a quote or bracket, which a
  // password may hold, and masking by place would leave the rest of it for no form to match.
  const known = maskKnown(secrets.length === 0 ? text : maskKnown(text, secretForms(secrets)))
  return known.replace(URL_IN_TEXT, maskCredentials)
}
