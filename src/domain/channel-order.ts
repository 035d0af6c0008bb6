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

/** Two neighbouring runs of positions in A–Z order as one; on equal names `first`'s (the earlier positions) go first. */
function mergeRuns(names: readonly string[], first: Uint32Array, second: Uint32Array): Uint32Array<ArrayBuffer> {
  const merged = new Uint32Array(first.length + second.length)
  let i = 0
  let j = 0
  let k = 0
  while (i < first.length && j < second.length) {
    merged[k++] = compareNames(names[second[j]], names[first[i]]) < 0 ? second[j++] : first[i++]
  }
  while (i < first.length) merged[k++] = first[i++]
  while (j < second.length) merged[k++] = second[j++]
  return merged
}

/**
 * The A–Z order of sortChannelsFlat for names that arrive a stretch at a time, for the catalogue
 * worker: sorting a million names at the end takes the best part of a second, but the worker
 * waits for the download most of the time meanwhile. Each stretch is sorted as it comes
 * (`settle`) and merged with the runs before it of no greater length, so that the last name
 * leaves about one pass over the list to do. `order` gives the positions of every name added.
 */
export function alphabeticalSorter() {
  const names: string[] = []
  // Runs of consecutive positions, each in A–Z order, the earliest first; longer ones lower down.
  const runs: Uint32Array<ArrayBuffer>[] = []
  let settled = 0
  const settle = () => {
    if (settled === names.length) return
    let run = new Uint32Array(names.length - settled)
    for (let i = 0; i < run.length; i++) run[i] = settled + i
    run.sort((a, b) => compareNames(names[a], names[b]) || a - b)
    settled = names.length
    while (runs.length > 0 && runs[runs.length - 1].length <= run.length) run = mergeRuns(names, runs.pop()!, run)
    runs.push(run)
  }
  return {
    add: (name: string) => void names.push(name),
    settle,
    order(): Uint32Array<ArrayBuffer> {
      settle()
      let run = runs.pop() ?? new Uint32Array(0)
      while (runs.length > 0) run = mergeRuns(names, runs.pop()!, run)
      return run
    },
  }
}

const sortedLists = new WeakMap<readonly Channel[], readonly Channel[]>()

/**
 * Takes the A–Z order of `channels` as alphabeticalSorter() gave it for their names, instead of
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
  // Chromium takes tens of milliseconds only to make an array of a million: a task of its own.
  const sorted = new Array<Channel>(order.length)
  await pause()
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
