// The document store of the cloud stand-in. Writes replace a document or merge into it; watchers get the document at
// once and after every change, as server-sent events. A caller reaches only users/{its uid}/….
import { mergeInto } from './merge.mjs'
import { uidOfToken } from './tokens.mjs'

const ownerOf = (path) => {
  const [collection, uid] = path.split('/')
  return collection === 'users' ? uid : undefined
}

export function documentRoutes() {
  const stored = new Map()
  const watchers = new Map()
  const view = (path) => ({ exists: stored.has(path), data: stored.get(path) ?? null })
  const send = (response, path) => response.write(`data: ${JSON.stringify(view(path))}\n\n`)

  function serve(request, url, body, response, headers) {
    const path = decodeURIComponent(url.pathname.slice('/documents/'.length))
    const token = request.headers.authorization?.replace(/^Bearer /, '') ?? url.searchParams.get('auth')
    const uid = uidOfToken(token)
    if (uid === undefined || ownerOf(path) !== uid) {
      response.writeHead(403, { 'content-type': 'application/json', ...headers })
      return response.end(JSON.stringify({ error: 'Missing or insufficient permissions.' }))
    }
    if (request.method === 'PUT') {
      stored.set(path, body.merge ? mergeInto(stored.get(path) ?? {}, body.data) : body.data)
      for (const watcher of watchers.get(path) ?? []) send(watcher, path)
      response.writeHead(200, { 'content-type': 'application/json', ...headers })
      return response.end('{}')
    }
    if (url.searchParams.has('listen')) {
      response.writeHead(200, { 'content-type': 'text/event-stream', 'cache-control': 'no-store', ...headers })
      const set = watchers.get(path) ?? new Set()
      watchers.set(path, set.add(response))
      request.on('close', () => set.delete(response))
      return send(response, path)
    }
    response.writeHead(200, { 'content-type': 'application/json', ...headers })
    response.end(JSON.stringify(view(path)))
  }

  const closeWatchers = () => {
    for (const set of watchers.values()) for (const response of set) response.end()
  }
  return { serve, stored, closeWatchers }
}
