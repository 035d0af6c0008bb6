// Provider addresses carry accounts in their user info and query (get.php?username=…&password=…,
// portal ?mac=…); whatever shows an address to the user shows it through these.

export const MASK = '***'

const CREDENTIAL_NAMES = new Set([
  'user',
  'username',
  'login',
  'pass',
  'password',
  'passwd',
  'pwd',
  'token',
  'auth',
  'key',
  'apikey',
  'api_key',
  'secret',
  'mac',
  'sn',
  'serial',
])

function isCredentialName(rawName: string): boolean {
  let name: string
  try {
    name = decodeURIComponent(rawName.replace(/\+/g, ' ')).toLowerCase()
  } catch {
    name = rawName.toLowerCase()
  }
  return CREDENTIAL_NAMES.has(name) || /(token|password|secret)$/.test(name)
}

function maskQuery(query: string): string {
  return query
    .split('&')
    .map((pair) => {
      const equals = pair.indexOf('=')
      if (equals < 0 || !isCredentialName(pair.slice(0, equals))) return pair
      return `${pair.slice(0, equals + 1)}${MASK}`
    })
    .join('&')
}

const AUTHORITY = /^([a-z][a-z\d+.-]*:\/\/)([^/?#]*)/i

/** The address as typed, with its user info and credential query values replaced by "***". */
export function maskCredentials(url: string): string {
  const authority = AUTHORITY.exec(url)
  let masked = url
  if (authority) {
    const [whole, scheme, host] = authority
    const at = host.lastIndexOf('@')
    if (at >= 0) masked = `${scheme}${MASK}@${host.slice(at + 1)}${url.slice(whole.length)}`
  }
  const question = masked.indexOf('?')
  if (question < 0) return masked
  const hash = masked.indexOf('#', question)
  const end = hash < 0 ? masked.length : hash
  return `${masked.slice(0, question + 1)}${maskQuery(masked.slice(question + 1, end))}${masked.slice(end)}`
}

// An address inside a sentence ends at a blank, a quote, a bracket or an angle bracket.
const URL_IN_TEXT = /[a-z][a-z\d+.-]*:\/\/[^\s"'()<>[\]{}]+/gi

/** Every address inside a text (an error message, say) masked as `maskCredentials` does. */
export function maskCredentialsInText(text: string): string {
  return text.replace(URL_IN_TEXT, (url) => maskCredentials(url))
}
