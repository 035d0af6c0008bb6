// The reference of the catalogue stall benchmark: the page's HTTP fetch of the same provider reply
// alone, its body read to the end on the page's own thread and not parsed (the floor a fetch of
// that size sets where the page reads the body itself). Bundled by bench/catalogue-stall.bench.mjs.
import { httpFetch } from '@/api/providers/http'

async function referenceFetch(url: string): Promise<number> {
  const response = await httpFetch(url, { method: 'GET' })
  return (await response.arrayBuffer()).byteLength
}

Object.assign(window, { __kelvoReferenceFetch: referenceFetch })
