import { createServer, type IncomingMessage, type ServerResponse } from 'node:http'
import type { AddressInfo } from 'node:net'

interface Account {
  localId: string
  email: string
  password: string
}

const base64url = (value: object) => Buffer.from(JSON.stringify(value)).toString('base64url')

// An unsigned token of the form the SDK reads (it checks the times, not the signature).
function idToken(account: Account): string {
  const now = Math.floor(Date.now() / 1000)
  const payload = {
    iss: 'https://securetoken.google.com/kelvo-test',
    aud: 'kelvo-test',
    auth_time: now,
    user_id: account.localId,
    sub: account.localId,
    iat: now,
    exp: now + 3600,
    email: account.email,
    firebase: { identities: { email: [account.email] }, sign_in_provider: 'password' },
  }
  return `${base64url({ alg: 'none', typ: 'JWT' })}.${base64url(payload)}.`
}

function session(account: Account) {
  return {
    idToken: idToken(account),
    refreshToken: `refresh-${account.localId}`,
    expiresIn: '3600',
    localId: account.localId,
    email: account.email,
  }
}

/**
 * The account service's REST endpoints as the Auth SDK calls them in emulator mode, for e-mail and
 * password accounts, on 127.0.0.1.
 */
export async function startAuthStandIn() {
  const accounts = new Map<string, Account>()
  const byId = (localId: unknown) => [...accounts.values()].find((account) => account.localId === localId)

  const routes: Record<string, (body: Record<string, string>) => object | string> = {
    'accounts:signUp': ({ email, password }) => {
      if (accounts.has(email)) return 'EMAIL_EXISTS'
      if (!password || password.length < 6) return 'WEAK_PASSWORD : Password should be at least 6 characters'
      const account = { localId: `uid${accounts.size + 1}`, email, password }
      accounts.set(email, account)
      return session(account)
    },
    'accounts:signInWithPassword': ({ email, password }) => {
      const account = accounts.get(email)
      return account?.password === password ? { ...session(account), registered: true } : 'INVALID_LOGIN_CREDENTIALS'
    },
    'accounts:lookup': ({ idToken: token }) => {
      const payload = JSON.parse(Buffer.from(String(token).split('.')[1] ?? '', 'base64url').toString() || '{}')
      const account = byId(payload.user_id)
      if (!account) return 'USER_NOT_FOUND'
      const { localId, email } = account
      const provider = { providerId: 'password', email, federatedId: email, rawId: email }
      return { users: [{ localId, email, emailVerified: false, providerUserInfo: [provider], createdAt: '1' }] }
    },
    'accounts:sendOobCode': ({ email }) => (accounts.has(email) ? { email } : 'EMAIL_NOT_FOUND'),
    token: ({ refresh_token: refreshToken }) => {
      const account = byId(String(refreshToken).replace('refresh-', ''))
      if (!account) return 'INVALID_REFRESH_TOKEN'
      const { idToken: token, refreshToken: refresh } = session(account)
      return {
        id_token: token,
        access_token: token,
        refresh_token: refresh,
        expires_in: '3600',
        user_id: account.localId,
      }
    },
  }

  const reply = (response: ServerResponse, status: number, body: object) => {
    response.writeHead(status, {
      'content-type': 'application/json',
      'access-control-allow-origin': '*',
      'access-control-allow-headers': '*',
    })
    response.end(JSON.stringify(body))
  }

  const server = createServer(async (request: IncomingMessage, response) => {
    if (request.method === 'OPTIONS') return reply(response, 204, {})
    let text = ''
    for await (const chunk of request) text += chunk
    const body = request.headers['content-type']?.includes('json')
      ? JSON.parse(text || '{}')
      : Object.fromEntries(new URLSearchParams(text))
    const name = new URL(request.url ?? '/', 'http://x').pathname.split('/').pop() ?? ''
    const result = routes[name]?.(body) ?? 'NOT_FOUND'
    if (typeof result === 'string') reply(response, 400, { error: { code: 400, message: result } })
    else reply(response, 200, result)
  })
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve))
  const { port } = server.address() as AddressInfo
  return { url: `http://127.0.0.1:${port}`, close: () => new Promise((resolve) => server.close(resolve)) }
}
