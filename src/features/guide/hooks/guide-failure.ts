import { getErrorMessage } from '@/lib/errors'
import { getMetaAndFailure, putFailure, type EpgMeta, type GuideFailure } from '../lib/epg-db'
import { useGuideNotice } from '../store'

// The notice is a courtesy on top of the stored guide: storage that cannot be read or written
// for it leaves the notice out (or unsaved), never the guide's own update.
async function readStored(): Promise<{ meta?: EpgMeta; failure?: GuideFailure }> {
  try {
    return await getMetaAndFailure()
  } catch {
    return {}
  }
}

async function store(failure: GuideFailure | undefined): Promise<void> {
  try {
    await putFailure(failure)
  } catch {
    // Shown now, only not after a restart.
  }
}

/** Shows the failed update of this URL that an earlier run stored, unless a guide was stored since. */
export async function restoreGuideFailure(epgUrl: string, isCurrent: () => boolean): Promise<void> {
  const { meta, failure } = await readStored()
  const stands = failure !== undefined && failure.epgUrl === epgUrl && failure.failedAt >= (meta?.fetchedAt ?? 0)
  if (isCurrent())
    useGuideNotice.setState({ notice: stands ? { reason: failure.reason, shownSince: meta?.fetchedAt } : null })
}

/** Says why the update of this URL failed, now and after a restart. */
export async function noteGuideFailure(epgUrl: string, error: unknown, isCurrent: () => boolean): Promise<void> {
  const failure = { epgUrl, reason: getErrorMessage(error), failedAt: Date.now() }
  const { meta } = await readStored()
  if (!isCurrent()) return
  useGuideNotice.setState({ notice: { reason: failure.reason, shownSince: meta?.fetchedAt } })
  await store(failure)
}

/** The guide is up to date: nothing to say any more. */
export async function clearGuideFailure(): Promise<void> {
  useGuideNotice.setState({ notice: null })
  await store(undefined)
}
