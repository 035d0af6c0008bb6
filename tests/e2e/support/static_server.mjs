// A small HTTP server on 127.0.0.1 for pages and files of another origin.
import { createServer } from 'node:http'

/** `routes` maps a path to { type, body } (a text or a Buffer). */
export async function startStaticServer(routes) {
  const server = createServer((request, response) => {
    const route = routes[new URL(request.url, 'http://127.0.0.1').pathname]
    if (!route) {
      response.writeHead(404).end()
      return
    }
    response.writeHead(200, { 'Content-Type': route.type, 'Content-Length': Buffer.byteLength(route.body) })
    response.end(route.body)
  })
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve))
  const { port } = server.address()
  return { origin: `http://127.0.0.1:${port}`, close: () => new Promise((resolve) => server.close(resolve)) }
}
