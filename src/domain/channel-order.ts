import { nextTaskNow } from '@/lib/next-task'
import { forEachInSlices, SLICE_MS } from '@/lib/time-slices'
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
 * Two neighbouring runs of positions in A–Z order merged into one, a stretch at a time: `step`
 * places at most `limit` positions and answers true once `merged` is whole. On equal names
 * `first`'s (the earlier positions) go first.
 */
function runMerge(nameAt: (position: number) => string, first: Uint32Array, second: Uint32Array) {
  const merged = new Uint32Array(first.length + second.length)
  let i = 0
  let j = 0
  let k = 0
  // The names at the head of each run, read again only when that run moves on.
  let firstName = first.length > 0 ? nameAt(first[0]) : ''
  let secondName = second.length > 0 ? nameAt(second[0]) : ''
  return {
    merged,
    step(limit: number): boolean {
      const stop = Math.min(merged.length, k + limit)
      while (k < stop && i < first.length && j < second.length) {
        if (compareNames(secondName, firstName) < 0) {
          merged[k++] = second[j++]
          if (j < second.length) secondName = nameAt(second[j])
        } else {
          merged[k++] = first[i++]
          if (i < first.length) firstName = nameAt(first[i])
        }
      }
      if (i === first.length || j === second.length) {
        merged.set(i < first.length ? first.subarray(i) : second.subarray(j), k)
        k = merged.length
      }
      return k === merged.length
    },
  }
}

/**
 * The A–Z order of sortChannelsFlat for a list whose names arrive a stretch at a time, worked out
 * as they come so that the list's end leaves little to do: each stretch (of at most `runLength`
 * names) is sorted into a run of positions and merged with the runs before it of no greater
 * length, so that the last name leaves about one pass over the list. `added(count)` says how many
 * names `nameAt` now answers for; `work(limit)` does the next step (a stretch's sort, or at most
 * `limit` positions of a merge) and answers false when nothing is left to do for now; after
 * `finish()` the work left is the last merges, and `order` then gives every position.
 */
function runningOrder(nameAt: (position: number) => string, runLength = Infinity) {
  let count = 0
  let settled = 0
  let finishing = false
  // Runs of consecutive positions, each in A–Z order, the earliest first; longer ones lower down.
  const runs: Uint32Array<ArrayBuffer>[] = []
  let merging: ReturnType<typeof runMerge> | undefined
  const work = (limit: number): boolean => {
    if (merging) {
      if (merging.step(limit)) {
        runs.push(merging.merged)
        merging = undefined
      }
      return true
    }
    const top = runs.length
    // The last run merges with the one before it once it is no shorter, or once every name is in
    // a run and the list is finishing.
    if (top >= 2 && (runs[top - 1].length >= runs[top - 2].length || (finishing && settled === count))) {
      const second = runs.pop()!
      merging = runMerge(nameAt, runs.pop()!, second)
      return true
    }
    if (settled < count) {
      const run = new Uint32Array(Math.min(count - settled, runLength))
      const names: string[] = []
      for (let i = 0; i < run.length; i++) {
        run[i] = i
        names.push(nameAt(settled + i))
      }
      run.sort((a, b) => compareNames(names[a], names[b]) || a - b)
      for (let i = 0; i < run.length; i++) run[i] += settled
      settled += run.length
      runs.push(run)
      return true
    }
    return false
  }
  return {
    added(total: number): void {
      count = total
    },
    work,
    finish(): void {
      finishing = true
    },
    get order(): Uint32Array<ArrayBuffer> {
      return runs[0] ?? new Uint32Array(0)
    },
  }
}

/**
 * The A–Z order of names that arrive a stretch at a time, for the catalogue worker: `settle`
 * sorts what has come and merges it (see runningOrder), while the worker would otherwise wait
 * for the download; `order` gives the positions of every name added.
 */
export function alphabeticalSorter() {
  const names: string[] = []
  const running = runningOrder((position) => names[position])
  const settle = () => {
    running.added(names.length)
    while (running.work(Infinity));
  }
  return {
    add: (name: string) => void names.push(name),
    settle,
    order(): Uint32Array<ArrayBuffer> {
      running.finish()
      settle()
      return running.order
    },
  }
}

// Names sorted in one step of the page's A–Z order: a few milliseconds.
const PAGE_RUN_LENGTH = 2_048
// Positions merged between two looks at the clock.
const PAGE_MERGE_STEP = 4_096

/**
 * The A–Z order of a list of channels that grows a piece at a time, worked out on the page's
 * thread in slices of about SLICE_MS between its other tasks, `pause()` awaited before each (the
 * next task: a timer would wait some milliseconds more each time):
 * `grown()` once the list has grown, `whole()` once it is whole (it resolves with every
 * position, the last merges done in slices as well).
 */
export function alphabeticalOrderInSlices(list: readonly Channel[], pause: () => Promise<void> = nextTaskNow) {
  const running = runningOrder((position) => list[position].name, PAGE_RUN_LENGTH)
  let slices: Promise<void> | undefined
  const workInSlices = async () => {
    for (let more = true; more;) {
      await pause()
      const sliceStart = performance.now()
      do more = running.work(PAGE_MERGE_STEP)
      while (more && performance.now() - sliceStart < SLICE_MS)
    }
  }
  const keepUp = (): Promise<void> => {
    running.added(list.length)
    slices ??= workInSlices().finally(() => (slices = undefined))
    return slices
  }
  return {
    grown: () => void keepUp(),
    async whole(): Promise<Uint32Array<ArrayBuffer>> {
      await slices
      running.finish()
      await keepUp()
      return running.order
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
  // Both web views take tens of milliseconds only to make an array of a million at once: it grows
  // a slice at a time instead.
  const sorted: Channel[] = []
  await forEachInSlices(order.length, (i) => void sorted.push(channels[order[i]]), pause)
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
