// The reference of the controller benchmark: the same provider fetch and M3U parse the
// controller runs, alone, in the same page. Bundled by bench/app-load.bench.mjs.
import { fetchPlaylistText } from '@/api/providers/playlist'
import { parseM3u } from '@/api/providers/m3u/m3u-parser'

async function referenceLoad(url: string): Promise<{ ms: number; channels: number }> {
  const start = performance.now()
  const channels = parseM3u(await fetchPlaylistText(url)).length
  return { ms: performance.now() - start, channels }
}

Object.assign(window, { __kelvoReferenceLoad: referenceLoad })
