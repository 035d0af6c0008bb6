import { sortChannelsFlat } from '@/domain/channel-order'
import type { Channel } from '@/domain/channel'
import { channelLockedNow, type LockView } from './locks'

// The sort is the costly part (tens of thousands of names): it is redone only for a new list,
// and the lock filter only when the list or a lock input changes.
let sorted: { of: readonly Channel[]; list: Channel[] } | undefined
let filtered:
  | {
      of: Channel[]
      pinHash: string | null
      groups: readonly string[]
      urls: readonly string[]
      unlocked: boolean
      list: Channel[]
    }
  | undefined

/** The list in A–Z order, sorted once per list. */
export function sortedChannels(channels: readonly Channel[]): Channel[] {
  if (sorted?.of !== channels) sorted = { of: channels, list: sortChannelsFlat(channels) }
  return sorted.list
}

/** The whole list in A–Z order without the channels a closed lock keeps out; hidden categories stay. */
export function displayOrderedChannels(channels: readonly Channel[], lock: LockView): Channel[] {
  const list = sortedChannels(channels)
  const f = filtered
  if (
    f?.of === list &&
    f.pinHash === lock.pinHash &&
    f.groups === lock.lockedGroups &&
    f.urls === lock.lockedChannelUrls &&
    f.unlocked === lock.isUnlocked
  ) {
    return f.list
  }
  const visible =
    lock.isUnlocked || lock.pinHash === null ? list : list.filter((channel) => !channelLockedNow(lock, channel))
  filtered = {
    of: list,
    pinHash: lock.pinHash,
    groups: lock.lockedGroups,
    urls: lock.lockedChannelUrls,
    unlocked: lock.isUnlocked,
    list: visible,
  }
  return visible
}
