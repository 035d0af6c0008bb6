import type { Channel } from '@/domain/channel'
import { useAppStore } from '@/features/app-state'
import { buildTimeshiftUrl, catchupMinutes, extractStreamId } from '@/domain/timeshift'
import { isChannelLockedNow } from './locks'
import { guardedPlay, type Playable } from './selection'

export interface PastProgramme {
  title: string
  start: number
  stop: number
}

/** The past programme as an item of its own, or null without an Xtream Codes account or stream id. */
export function catchupItem(
  channel: Channel,
  programme: PastProgramme,
): (Playable & { logo?: string; group?: string }) | null {
  const source = useAppStore.getState().lastLoadedSource
  if (source?.kind !== 'xtream') return null
  const streamId = extractStreamId(channel.url)
  if (streamId === null) return null
  const minutes = catchupMinutes(programme.start, programme.stop)
  return {
    name: `${channel.name} · ${programme.title}`,
    url: buildTimeshiftUrl(source.server, source.username, source.password, streamId, programme.start, minutes),
    logo: channel.logo,
    id: channel.id,
    group: channel.group,
  }
}

// Guarded by the live channel's own lock: the timeshift URL is in no lock list.
export function handlePlayCatchup(channel: Channel, programme: PastProgramme): void {
  const item = catchupItem(channel, programme)
  if (item) guardedPlay(isChannelLockedNow(channel), item)
}
