import type { Channel } from './channel'

export const UNCATEGORIZED = 'Uncategorized'

/** The category a channel is listed, hidden and locked under. */
export function groupNameOf(channel: Pick<Channel, 'group'>): string {
  return channel.group || UNCATEGORIZED
}

export function groupChannelsByCategory(channels: readonly Channel[]): Map<string, Channel[]> {
  const groups = new Map<string, Channel[]>()
  for (const channel of channels) {
    const name = groupNameOf(channel)
    const members = groups.get(name)
    if (members) members.push(channel)
    else groups.set(name, [channel])
  }
  return groups
}

// Same order as localeCompare() without arguments, but fast enough for tens of thousands of names.
let collator: Intl.Collator | undefined

/** A new list in A–Z order of the default locale; equal names keep their order. */
export function sortChannelsFlat(channels: readonly Channel[]): Channel[] {
  collator ??= new Intl.Collator()
  const compare = collator.compare
  return [...channels].sort((a, b) => compare(a.name, b.name))
}

const sortedLists = new WeakMap<readonly Channel[], readonly Channel[]>()

/**
 * The list in A–Z order, sorted once per array and shared by every reader (the controller's
 * channel order, the channel list's "All Channels"): a 100,000-name sort is the costly part.
 */
export function sortedOnce(channels: readonly Channel[]): readonly Channel[] {
  let sorted = sortedLists.get(channels)
  if (!sorted) {
    sorted = sortChannelsFlat(channels)
    sortedLists.set(channels, sorted)
  }
  return sorted
}

/**
 * The channel to start with: the first in A–Z order that is neither hidden nor locked. Failing
 * that, the first one the user may watch (hidden or not), and failing that the first of all.
 */
export function findFirstSelectableChannel(
  channels: readonly Channel[],
  hiddenCategories: readonly string[],
  parentalUnlocked: boolean,
  isChannelLocked: (channel: Channel) => boolean,
): Channel | null {
  const ordered = sortedOnce(channels)
  if (ordered.length === 0) return null
  const hidden = new Set(hiddenCategories)
  const watchable = (channel: Channel) => parentalUnlocked || !isChannelLocked(channel)
  return (
    ordered.find((channel) => !hidden.has(groupNameOf(channel)) && watchable(channel)) ??
    ordered.find(watchable) ??
    ordered[0]
  )
}
