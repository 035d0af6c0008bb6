// The reference of the catalogue stall benchmark: the same provider fetch the page runs, alone,
// its body read to the end and not parsed. Bundled by bench/catalogue-stall.bench.mjs.
import { fetchPlaylistBytes } from '@/api/providers/playlist'

async function referenceFetch(url: string): Promise<number> {
  const body = await fetchPlaylistBytes(url)
  return 'bytes' in body ? body.bytes.byteLength : body.text.length
}

Object.assign(window, { __kelvoReferenceFetch: referenceFetch })
