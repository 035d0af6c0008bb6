import type { EpgProgramme } from '../lib/epg-programme'
import { useProgrammeLookup, type FollowSchedule } from './use-programme-lookup'

const NO_PROGRAMMES: EpgProgramme[] = []
const wholeSchedule: FollowSchedule<EpgProgramme[]> = (schedule, publish) => publish(schedule)

/** A channel's whole schedule sorted by start. */
export function useChannelProgrammes(channelId: string | undefined, epgVersion = 0): EpgProgramme[] {
  return useProgrammeLookup(channelId, epgVersion, NO_PROGRAMMES, wholeSchedule)
}
