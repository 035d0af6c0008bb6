import { EMPTY, pickCurrentAndNext, type CurrentProgramme } from '../lib/current-programme'
import { useProgrammeLookup, type FollowSchedule } from './use-programme-lookup'

export const REFRESH_INTERVAL_MS = 60_000

// Recomputed every minute from the same list, counted from the lookup, without reading again.
const onAirEachMinute: FollowSchedule<CurrentProgramme> = (schedule, publish) => {
  if (schedule.length === 0) {
    publish(EMPTY)
    return
  }
  const tick = () => publish(pickCurrentAndNext(schedule, Date.now()))
  tick()
  const timer = setInterval(tick, REFRESH_INTERVAL_MS)
  return () => clearInterval(timer)
}

/** The programme on air on a channel, the one after it, and how far it has run. */
export function useCurrentProgramme(channelId: string | undefined, epgVersion = 0): CurrentProgramme {
  return useProgrammeLookup(channelId, epgVersion, EMPTY, onAirEachMinute)
}
