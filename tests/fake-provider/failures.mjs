// Switchable failure modes. A rule applies to requests whose path and query match it,
// optionally only a limited number of times.
const HTML_ERROR_PAGE =
  '<!DOCTYPE html>\n<html><head><title>502 Bad Gateway</title></head>\n<body><center><h1>502 Bad Gateway</h1></center><hr><center>nginx</center></body></html>\n'

export const FAILURE_MODES = [
  '401',
  '500',
  'slow',
  'malformed-json',
  'json-error',
  'auth-refused',
  'html',
  'reset',
  'cut-short',
  'trickle',
]

// How long a trickling answer goes on at most, a byte a second.
const TRICKLE_SECONDS = 300

export class FailureRules {
  #rules = []

  /** mode: one of FAILURE_MODES or any HTTP status as text; match: RegExp or substring. */
  add({ mode, match, times = Infinity, delayMs = 2000 }) {
    if (!FAILURE_MODES.includes(String(mode)) && !/^[1-5]\d\d$/.test(String(mode))) {
      throw new Error(`Unknown failure mode: ${mode}`)
    }
    this.#rules.push({ mode: String(mode), match, times, delayMs })
  }

  clear() {
    this.#rules = []
  }

  /** The first rule for this request, counted as used; undefined when none applies. */
  take(pathAndQuery) {
    const rule = this.#rules.find((candidate) => candidate.times > 0 && matches(candidate.match, pathAndQuery))
    if (rule) rule.times -= 1
    return rule
  }
}

function matches(match, text) {
  if (match === undefined || match === '') return true
  return match instanceof RegExp ? match.test(text) : text.includes(match)
}

/** Answers the request as the rule says; returns false when the request should go on normally. */
export async function applyFailure(rule, res) {
  switch (rule.mode) {
    case 'slow':
      await new Promise((resolve) => setTimeout(resolve, rule.delayMs))
      return false
    case 'malformed-json':
      res.writeHead(200, { 'Content-Type': 'application/json' })
      res.end('{"user_info":{"auth":1,"status":"Active",')
      return true
    case 'json-error':
      // What panels send instead of a list when they turn a request down.
      res.writeHead(200, { 'Content-Type': 'application/json' })
      res.end('{"error":"Too many requests"}')
      return true
    case 'auth-refused':
      // What panels send for a wrong password or an account that has run out.
      res.writeHead(200, { 'Content-Type': 'application/json' })
      res.end('{"user_info":{"auth":0}}')
      return true
    case 'html':
      res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' })
      res.end(HTML_ERROR_PAGE)
      return true
    case 'reset':
      res.socket?.destroy()
      return true
    case 'cut-short':
      // An answer that promises more than it sends: the connection ends after its first part.
      res.writeHead(200, { 'Content-Type': 'application/xml', 'Content-Length': '1000000' })
      res.write('<?xml version="1.0" encoding="UTF-8"?>\n<tv>\n')
      setTimeout(() => res.socket?.destroy(), 100)
      return true
    case 'trickle':
      // A provider that answers at once, then sends its body a byte a second.
      res.writeHead(200, { 'Content-Type': 'text/plain' })
      for (let second = 0; second < TRICKLE_SECONDS && !res.destroyed; second++) {
        res.write(' ')
        await new Promise((resolve) => setTimeout(resolve, 1000))
      }
      res.end()
      return true
    default: {
      const status = Number(rule.mode)
      res.writeHead(status, { 'Content-Type': 'text/plain' })
      res.end(status === 401 ? 'Unauthorized' : `Error ${status}`)
      return true
    }
  }
}
