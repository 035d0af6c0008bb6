// Provider addresses carry account secrets in three places: user info, query values and the
// Xtream stream paths. Error texts and log lines show them masked.
const MASK = '***'

const URL_PARTS = /^([a-z][a-z0-9+.-]*:\/\/)([^/?#]*)([^?#]*)(\?[^#]*)?(#.*)?$/i
const URL_IN_TEXT = /\b[a-z][a-z0-9+.-]*:\/\/[^\s"'<>()]+/gi
const CREDENTIAL_NAME =
  /^(user|username|login|pass|password|passwd|pwd|token|access_token|auth|auth_token|mac|key|api_key|apikey|secret|sig|signature|session|sessionid|sid)$/i
// Stream paths of an Xtream Codes panel: /<kind>/<user>/<password>/<rest>.
const XTREAM_STREAM_KINDS = new Set(['live', 'movie', 'series', 'timeshift'])

function maskUserInfo(authority: string): string {
  const at = authority.lastIndexOf('@')
  return at === -1 ? authority : `${MASK}${authority.slice(at)}`
}

function maskStreamPath(path: string): string {
  const segments = path.split('/')
  const kind = segments.findIndex(
    (segment, i) => XTREAM_STREAM_KINDS.has(segment.toLowerCase()) && i + 3 < segments.length,
  )
  if (kind === -1) return path
  segments[kind + 1] = MASK
  segments[kind + 2] = MASK
  return segments.join('/')
}

function parameterName(raw: string): string {
  try {
    return decodeURIComponent(raw.replace(/\+/g, ' '))
  } catch {
    return raw
  }
}

function maskQuery(query: string): string {
  return query
    .split('&')
    .map((pair) => {
      const eq = pair.indexOf('=')
      if (eq === -1 || !CREDENTIAL_NAME.test(parameterName(pair.slice(0, eq)).trim())) return pair
      return `${pair.slice(0, eq + 1)}${MASK}`
    })
    .join('&')
}

/** The URL with its user info, credential query values and Xtream path credentials masked. */
export function maskCredentials(url: string): string {
  const parts = URL_PARTS.exec(url)
  if (!parts) return url
  const [, scheme, authority, path, query = '', fragment = ''] = parts
  return scheme + maskUserInfo(authority) + maskStreamPath(path) + (query && '?' + maskQuery(query.slice(1))) + fragment
}

/** The text with every URL in it masked as maskCredentials does. */
export function maskCredentialsInText(text: string): string {
  return text.replace(URL_IN_TEXT, maskCredentials)
}
