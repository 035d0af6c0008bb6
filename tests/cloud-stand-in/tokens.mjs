// ID tokens of the form the Auth SDK reads: it checks their times, not a signature.
const PROJECT = 'kelvo-test'

const base64url = (value) => Buffer.from(JSON.stringify(value)).toString('base64url')

export function idTokenOf({ localId, email }) {
  const now = Math.floor(Date.now() / 1000)
  const payload = {
    iss: `https://securetoken.google.com/${PROJECT}`,
    aud: PROJECT,
    auth_time: now,
    user_id: localId,
    sub: localId,
    iat: now,
    exp: now + 3600,
    email,
    firebase: { identities: { email: [email] }, sign_in_provider: 'password' },
  }
  return `${base64url({ alg: 'none', typ: 'JWT' })}.${base64url(payload)}.`
}

/** The account a token names, or undefined for anything that is not one of ours. */
export function uidOfToken(token) {
  try {
    return JSON.parse(Buffer.from(String(token).split('.')[1] ?? '', 'base64url').toString()).user_id
  } catch {
    return undefined
  }
}
