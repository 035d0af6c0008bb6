import { startTransition, useEffect, useRef, useState } from 'react'
import { refreshGuide } from '../lib/guide-refresh'
import { log } from '@/lib/log'
import { useGuideNotice } from '../store'
import { clearGuideFailure, noteGuideFailure, restoreGuideFailure } from './guide-failure'

export interface EpgStatus {
  /** Grows on every confirmation or replacement of the stored guide; readers query again on a change. */
  version: number
}

/** Keeps the stored guide in step with the playlist's guide URL. */
export function useEpg(epgUrl: string | undefined): EpgStatus {
  const [version, setVersion] = useState(0)
  const currentUrl = useRef(epgUrl)

  useEffect(() => {
    currentUrl.current = epgUrl
    // A failure said of another URL is not this one's.
    useGuideNotice.setState({ notice: null })
    if (!epgUrl) return
    const isCurrent = () => currentUrl.current === epgUrl
    const update = async () => {
      await restoreGuideFailure(epgUrl, isCurrent)
      return refreshGuide(epgUrl, isCurrent)
    }
    update().then(
      (confirmed) => {
        if (!confirmed) return
        void clearGuideFailure()
        // The version reaches the whole page: a transition renders it in slices between tasks.
        startTransition(() => setVersion((value) => value + 1))
      },
      (failure: unknown) => {
        if (!isCurrent()) return
        log.error('Failed to load EPG data:', failure)
        void noteGuideFailure(epgUrl, failure, isCurrent)
      },
    )
  }, [epgUrl])

  return { version: epgUrl ? version : 0 }
}
