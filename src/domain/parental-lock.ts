import { groupNameOf } from './channel-order'

// SHA-256 of the PIN's UTF-8 bytes as 64 lower-case hex digits. Unsalted: the PIN keeps casual
// viewers out and is no security boundary.
export async function hashPin(pin: string): Promise<string> {
  const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(pin))
  return Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('')
}

export function isChannelLocked(
  channel: { url: string; group?: string },
  lockedGroups: readonly string[],
  lockedChannelUrls: readonly string[],
): boolean {
  return lockedChannelUrls.includes(channel.url) || lockedGroups.includes(groupNameOf(channel))
}

export function isVodLocked(
  item: { id: string; categoryId: string },
  lockedCategories: readonly string[],
  lockedIds: readonly string[],
): boolean {
  return lockedIds.includes(item.id) || lockedCategories.includes(item.categoryId)
}

// Locks apply only while a PIN is set and the page has not been unlocked with it.
export function isLockEnforced(state: { pinHash: string | null; isUnlocked: boolean }): boolean {
  return state.pinHash !== null && !state.isUnlocked
}
