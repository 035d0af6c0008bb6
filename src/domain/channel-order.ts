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

/** The A–Z comparison of two names in the default locale. */
export const compareNames = (a: string, b: string): number => (collator ??= new Intl.Collator()).compare(a, b)

/** A new list in A–Z order of the default locale; equal names keep their order. */
export function sortChannelsFlat(channels: readonly Channel[]): Channel[] {
  return [...channels].sort((a, b) => compareNames(a.name, b.name))
}

/**
 * The channel to start with: the first in A–Z order that is neither hidden nor locked. Failing
 * that, the first one the user may watch (hidden or not), and failing that the first of all.
 * `inOrder` gives the list in A–Z order (a caller that keeps the sorted list passes it on).
 */
export function findFirstSelectableChannel(
  channels: readonly Channel[],
  hiddenCategories: readonly string[],
  parentalUnlocked: boolean,
  isChannelLocked: (channel: Channel) => boolean,
  inOrder: (channels: readonly Channel[]) => readonly Channel[] = sortChannelsFlat,
): Channel | null {
  const ordered = inOrder(channels)
  if (ordered.length === 0) return null
  const hidden = new Set(hiddenCategories)
  const watchable = (channel: Channel) => parentalUnlocked || !isChannelLocked(channel)
  return (
    ordered.find((channel) => !hidden.has(groupNameOf(channel)) && watchable(channel)) ??
    ordered.find(watchable) ??
    ordered[0]
  )
}
