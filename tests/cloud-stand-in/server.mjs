// The cloud service on 127.0.0.1 for tests: the account service's REST endpoints as the Auth SDK
// calls them in emulator mode (e-mail and password accounts), and a document store that keeps
// each user's documents under users/{uid}/… readable and writable by that user alone.
import { createServer } from 'node:http'
import { documentRoutes } from './documents.mjs'
import { idTokenOf, uidOfToken } from './tokens.mjs'

function session(account) {
  return {
    idToken: idTokenOf(account),
    refreshToken: `refresh-${account.localId}`,
    expiresIn: '3600',
    localId: account.localId,
    email: account.email,
  }
}

function accountRoutes(accounts) {
  const byId = (localId) => [...accounts.values()].find((account) => account.localId === localId)
  return {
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
    'accounts:lookup': ({ idToken }) => {
      const account = byId(uidOfToken(idToken))
      if (!account) return 'USER_NOT_FOUND'
      const { localId, email } = account
      const provider = { providerId: 'password', email, federatedId: email, rawId: email }
      return { users: [{ localId, email, emailVerified: false, providerUserInfo: [provider], createdAt: '1' }] }
    },
    'accounts:sendOobCode': ({ email }) => (accounts.has(email) ? { email } : 'EMAIL_NOT_FOUND'),
    token: ({ refresh_token: refreshToken }) => {
      const account = byId(String(refreshToken).replace('refresh-', ''))
      if (!account) return 'INVALID_REFRESH_TOKEN'
      const { idToken, refreshToken: refresh } = session(account)
      return {
        id_token: idToken,
        access_token: idToken,
        refresh_token: refresh,
        expires_in: '3600',
        user_id: account.localId,
      }
    },
  }
}

const CORS = {
  'access-control-allow-origin': '*',
  'access-control-allow-headers': '*',
  'access-control-allow-methods': '*',
}

function reply(response, status, body) {
  response.writeHead(status, { 'content-type': 'application/json', ...CORS })
  response.end(JSON.stringify(body))
}

async function readBody(request) {
  let text = ''
  for await (const chunk of request) text += chunk
  return request.headers['content-type']?.includes('json')
    ? JSON.parse(text || '{}')
    : Object.fromEntries(new URLSearchParams(text))
}

/** Starts the service; `accounts` and `documents` are open to the test. */
export async function startCloudStandIn() {
  const accounts = new Map()
  const routes = accountRoutes(accounts)
  const documents = documentRoutes()

  const server = createServer(async (request, response) => {
    if (request.method === 'OPTIONS') return reply(response, 204, {})
    const url = new URL(request.url ?? '/', 'http://127.0.0.1')
    if (url.pathname.startsWith('/documents/')) {
      const body = request.method === 'PUT' ? await readBody(request) : undefined
      return documents.serve(request, url, body, response, CORS)
    }
    const body = await readBody(request)
    const result = routes[url.pathname.split('/').pop() ?? '']?.(body) ?? 'NOT_FOUND'
    if (typeof result === 'string') reply(response, 400, { error: { code: 400, message: result } })
    else reply(response, 200, result)
  })
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve))
  const { port } = server.address()
  return {
    url: `http://127.0.0.1:${port}`,
    accounts,
    documents: documents.stored,
    close() {
      documents.closeWatchers()
      return new Promise((resolve) => server.close(resolve))
    },
  }
}
