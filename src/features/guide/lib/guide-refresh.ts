import { fetchPlaylistBody } from '@/api/providers/playlist'
import { getMeta, type EpgMeta } from './epg-db'
import { startGuideImport, type GuideImporter } from './guide-import-client'

export const FRESHNESS_WINDOW_MS = 12 * 60 * 60 * 1000

/** Fresh: stored from this very URL less than the window ago; a fetch time in the future is not fresh. */
export function isFresh(meta: EpgMeta | undefined, epgUrl: string, now: number): boolean {
  if (meta === undefined || meta.epgUrl !== epgUrl) return false
  const age = now - meta.fetchedAt
  return age >= 0 && age < FRESHNESS_WINDOW_MS
}

async function feedBody(importer: GuideImporter, body: Response | string): Promise<void> {
  if (typeof body === 'string') {
    await importer.pushText(body)
    return
  }
  const reader = body.body?.getReader()
  if (!reader) return
  for (;;) {
    const { done, value } = await reader.read()
    if (done) return
    await importer.pushBytes(value)
  }
}

/**
 * Makes the stored guide the one at epgUrl: confirmed when fresh, else downloaded, parsed and
 * stored whole. Resolves true when the guide is confirmed or replaced while the URL is still
 * current, false when a newer URL took over; rejects on a failed read, download, parse or store,
 * in which case the stored guide stays as it was.
 */
export async function refreshGuide(epgUrl: string, isCurrent: () => boolean): Promise<boolean> {
  if (isFresh(await getMeta(), epgUrl, Date.now())) return true
  const body = await fetchPlaylistBody(epgUrl)
  const importer = startGuideImport(typeof body === 'string' ? null : body.headers.get('content-type'))
  try {
    await feedBody(importer, body)
    await importer.finish()
    if (!isCurrent()) return false
    await importer.store(epgUrl)
    return isCurrent()
  } finally {
    importer.dispose()
  }
}
