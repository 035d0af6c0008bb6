import { forEachInSlices } from '@/lib/time-slices'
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

const countedLists = new WeakMap<readonly Channel[], Map<string, number>>()

/** How many channels each category lists, in the order the categories first appear; counted once per array. */
export function categoryCounts(channels: readonly Channel[]): Map<string, number> {
  let counts = countedLists.get(channels)
  if (!counts) {
    counts = new Map()
    for (const channel of channels) {
      const name = groupNameOf(channel)
      counts.set(name, (counts.get(name) ?? 0) + 1)
    }
    countedLists.set(channels, counts)
  }
  return counts
}

/** Takes the category counts of `channels` as the catalogue worker counted them, instead of counting here. */
export function rememberCategoryCounts(channels: readonly Channel[], counts: [string, number][]): void {
  countedLists.set(channels, new Map(counts))
}

// Same order as localeCompare() without arguments, but fast enough for tens of thousands of names.
let collator: Intl.Collator | undefined
const compareNames = (a: string, b: string) => (collator ??= new Intl.Collator()).compare(a, b)

/** A new list in A–Z order of the default locale; equal names keep their order. */
export function sortChannelsFlat(channels: readonly Channel[]): Channel[] {
  return [...channels].sort((a, b) => compareNames(a.name, b.name))
}

/**
 * The positions of `names` in the A–Z order of sortChannelsFlat (equal names in their order), for
 * the catalogue worker: sorting a million names takes the best part of a second.
 */
export function alphabeticalOrder(names: readonly string[]): Uint32Array {
  const order = new Uint32Array(names.length)
  for (let i = 0; i < order.length; i++) order[i] = i
  return order.sort((a, b) => compareNames(names[a], names[b]) || a - b)
}

const sortedLists = new WeakMap<readonly Channel[], readonly Channel[]>()

/**
 * Takes the A–Z order of `channels` as alphabeticalOrder() gave it for their names, instead of
 * sorting them here. The list is gathered in slices of a few milliseconds (see forEachInSlices),
 * `pause()` awaited before each, the first included: the task that hands the order over has
 * work of its own.
 */
export async function rememberAlphabeticalOrder(
  channels: readonly Channel[],
  order: Uint32Array,
  pause: () => Promise<void>,
): Promise<void> {
  if (order.length !== channels.length) return
  await pause()
  const sorted = new Array<Channel>(order.length)
  await forEachInSlices(order.length, (i) => void (sorted[i] = channels[order[i]]), pause)
  sortedLists.set(channels, sorted)
}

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
