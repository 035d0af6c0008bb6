import { sortedOnce } from '@/api/providers/catalogue/list-memo'
import type { Channel } from '@/domain/channel'
import { channelLockedNow, type LockView } from './locks'

// The lock filter is redone only when the list or a lock input changes.
let filtered:
  | {
      of: readonly Channel[]
      pinHash: string | null
      groups: readonly string[]
      urls: readonly string[]
      unlocked: boolean
      list: readonly Channel[]
    }
  | undefined

/** The whole list in A–Z order without the channels a closed lock keeps out; hidden categories stay. */
export function displayOrderedChannels(channels: readonly Channel[], lock: LockView): readonly Channel[] {
  const list = sortedOnce(channels)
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
