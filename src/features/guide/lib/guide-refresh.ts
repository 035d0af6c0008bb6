import { dropStreamedBody, fetchPlaylistBody } from '@/api/providers/playlist'
import { getMeta, type EpgMeta } from './epg-db'
import { startGuideImport, type GuideImporter } from './guide-import-client'
import { GUIDE_LIMITS, tooSlow, type GuideLimits } from './guide-limits'

export const FRESHNESS_WINDOW_MS = 12 * 60 * 60 * 1000

/** Fresh: stored from this very URL less than the window ago; a fetch time in the future is not fresh. */
export function isFresh(meta: EpgMeta | undefined, epgUrl: string, now: number): boolean {
  if (meta === undefined || meta.epgUrl !== epgUrl) return false
  const age = now - meta.fetchedAt
  return age >= 0 && age < FRESHNESS_WINDOW_MS
}

/** Runs `work`, or rejects with `expired()` once `ms` have passed, whichever comes first. */
async function withinTime<T>(ms: number, expired: () => Error, work: Promise<T>): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined
  const deadline = new Promise<never>((_, reject) => (timer = setTimeout(() => reject(expired()), ms)))
  try {
    return await Promise.race([work, deadline])
  } finally {
    clearTimeout(timer)
  }
}

/**
 * Makes the stored guide the one at epgUrl: confirmed when fresh, else downloaded, parsed and
 * stored whole. Resolves true when the guide is confirmed or replaced while the URL is still
 * current, false when a newer URL or import took over; rejects on a failed read, download, parse
 * or store, or past a limit, in which case the stored guide stays as it was.
 */
export async function refreshGuide(
  epgUrl: string,
  isCurrent: () => boolean,
  limits: GuideLimits = GUIDE_LIMITS,
): Promise<boolean> {
  if (isFresh(await getMeta(), epgUrl, Date.now())) return true
  let importer: GuideImporter | undefined
  let ended = false
  // A body left unread (a failure, a limit) ends its transfer with the import; an unstored import its writes.
  const release = () => {
    ended = true
    importer?.dispose()
  }
  const download = async () => {
    // The worker loads while the head is on its way: the body is read as soon as it is there.
    importer = startGuideImport(limits.programmes)
    const body = await fetchPlaylistBody(epgUrl)
    if (ended) {
      if (typeof body !== 'string') dropStreamedBody(body)
      return false
    }
    await importer.parse(typeof body === 'string' ? { text: body } : body, limits.bytes)
    if (!isCurrent()) return false
    return (await importer.store(epgUrl)) && isCurrent()
  }
  try {
    return await withinTime(limits.ms, () => tooSlow(limits), download())
  } finally {
    release()
  }
}
