import type { Channel } from '@/domain/channel'
import { groupNameOf, sortChannelsFlat } from '@/domain/channel-order'
import { forEachInSlices } from '@/lib/time-slices'

// What is worked out once per list array and shared by every reader of that array (the
// controller's channel order, the channel list's "All Channels" and its category headers): for a
// hundred thousand channels, the sort and the count are the costly part.

// A list's A–Z copy, or its A–Z positions until the copy is gathered from them.
const sortedLists = new WeakMap<readonly Channel[], readonly Channel[] | Uint32Array>()

const gathered = (channels: readonly Channel[], order: Uint32Array): Channel[] =>
  Array.from(order, (position) => channels[position])

/** The list in A–Z order (sortChannelsFlat's), sorted once per array unless its order came with it. */
export function sortedOnce(channels: readonly Channel[]): readonly Channel[] {
  const known = sortedLists.get(channels)
  if (known !== undefined && !ArrayBuffer.isView(known)) return known
  const sorted = known === undefined ? sortChannelsFlat(channels) : gathered(channels, known)
  sortedLists.set(channels, sorted)
  return sorted
}

/**
 * `channels` back once their A–Z order (positions, as the catalogue worker or the channel cache
 * gave it; see alphabeticalSorter) is gathered for sortedOnce, instead of sorting them here: a
 * list that comes with its order reaches its readers through this. The order holds from the
 * call on (a reader meanwhile gathers it at once, never sorts); one of another length is
 * ignored. The list is gathered in slices of a few milliseconds (see forEachInSlices), `pause()`
 * awaited before each, the first included: the task that hands the order over has work of its own.
 */
export async function withAlphabeticalOrder<T extends readonly Channel[]>(
  channels: T,
  order: Uint32Array,
  pause: () => Promise<void>,
): Promise<T> {
  if (order.length !== channels.length) return channels
  sortedLists.set(channels, order)
  await pause()
  // Both web views take tens of milliseconds only to make an array of a million at once: it grows
  // a slice at a time instead.
  const sorted: Channel[] = []
  await forEachInSlices(order.length, (i) => void sorted.push(channels[order[i]]), pause)
  if (sortedLists.get(channels) === order) sortedLists.set(channels, sorted)
  return channels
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
