import { useEffect, useState } from 'react'
import { getProgrammesForChannel } from '../lib/epg-db'
import type { EpgProgramme } from '../lib/epg-programme'
import { sortByStart } from '../lib/current-programme'
import { ignoreFailure } from '@/lib/ignore-failure'

/** Turns a channel's sorted schedule into the hook's value; may keep publishing and return a stop. */
export type FollowSchedule<T> = (schedule: EpgProgramme[], publish: (value: T) => void) => (() => void) | void

/**
 * One channel's schedule from the stored guide, read again when the channel or the guide version
 * changes. The value belongs to its channel: another channel's value is never shown (empty until
 * the new read), and a read that a newer one has overtaken is dropped. A failed read keeps the last value.
 */
export function useProgrammeLookup<T>(
  channelId: string | undefined,
  epgVersion: number,
  empty: T,
  follow: FollowSchedule<T>,
): T {
  const [result, setResult] = useState<{ channelId: string; value: T } | undefined>(undefined)

  useEffect(() => {
    if (!channelId) return
    let current = true
    let stop: (() => void) | void
    // An unreadable guide shows as no guide.
    void ignoreFailure(getProgrammesForChannel(channelId), 'unreported').then((programmes) => {
      if (!current || !programmes) return
      stop = follow(sortByStart(programmes), (value) => setResult({ channelId, value }))
    })
    return () => {
      current = false
      stop?.()
    }
  }, [channelId, epgVersion, follow])

  return channelId && result?.channelId === channelId ? result.value : empty
}
