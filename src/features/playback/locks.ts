import { isChannelLocked, isVodLocked } from '@/domain/parental-lock'
import { useParentalStore, type ParentalLockConfig } from '@/features/parental'
import type { Channel } from '@/domain/channel'

export type LockView = Pick<
  ParentalLockConfig,
  'pinHash' | 'lockedGroups' | 'lockedChannelUrls' | 'lockedVodCategories' | 'lockedVodIds'
> & {
  isUnlocked: boolean
}

type Lockable = Pick<Channel, 'url' | 'group'>
type LockableTitle = { id: string; categoryId: string }

/** Whether the channel is under a lock at all, PIN entered or not; false while no PIN is set. */
export function channelLockedNow(lock: LockView, channel: Lockable): boolean {
  return lock.pinHash !== null && isChannelLocked(channel, lock.lockedGroups, lock.lockedChannelUrls)
}

const enforced = (lock: LockView) => lock.pinHash !== null && !lock.isUnlocked

/** The lock tests the screens mark entries with: nothing shows locked once the PIN was entered. */
export function displayLockTests(lock: LockView) {
  return {
    isChannelLockedForDisplay: (channel: Lockable) => !lock.isUnlocked && channelLockedNow(lock, channel),
    isGroupLockedForDisplay: (group: string) => enforced(lock) && lock.lockedGroups.includes(group),
    isVodLockedForDisplay: (item: LockableTitle) =>
      enforced(lock) && isVodLocked(item, lock.lockedVodCategories, lock.lockedVodIds),
  }
}

export const currentLock = (): LockView => useParentalStore.getState()

export function isChannelLockedNow(channel: Lockable): boolean {
  return channelLockedNow(currentLock(), channel)
}

/** A title asks for the PIN while a PIN is set, not yet entered, and the title or its category is locked. */
export function isTitleGuarded(item: LockableTitle): boolean {
  const lock = currentLock()
  return enforced(lock) && isVodLocked(item, lock.lockedVodCategories, lock.lockedVodIds)
}
