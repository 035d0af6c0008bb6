import { startTransition, useEffect, useRef, useState } from 'react'
import { refreshGuide } from '../lib/guide-refresh'
import { log } from '@/lib/log'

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
    if (!epgUrl) return
    const isCurrent = () => currentUrl.current === epgUrl
    refreshGuide(epgUrl, isCurrent).then(
      (confirmed) => {
        // The version reaches the whole page: a transition renders it in slices between tasks.
        if (confirmed) startTransition(() => setVersion((value) => value + 1))
      },
      (failure: unknown) => {
        if (isCurrent()) log.error('Failed to load EPG data:', failure)
      },
    )
  }, [epgUrl])

  return { version: epgUrl ? version : 0 }
}
