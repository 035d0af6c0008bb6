import type { Channel } from '@/domain/channel'
import { categoryCounts, sortedOnce } from '@/api/providers/catalogue/list-memo'
import { groupChannelsByCategory, sortChannelsFlat } from '@/domain/channel-order'

export const ALL_CHANNELS_LABEL = 'All Channels'
export const FAVORITES_LABEL = 'Favorites'

// Group keys: the two synthetic groups have keys no provider category can produce, so a provider
// category that happens to be called "Favorites" stays a group of its own.
export const ALL_CHANNELS_KEY = 'all'
export const FAVORITES_KEY = 'favorites'
const categoryKey = (name: string) => `category:${name}`

export type GroupKind = 'all' | 'favorites' | 'category'

export type Row =
  | { kind: 'section'; label: string }
  | { kind: 'header'; key: string; group: GroupKind; label: string; count: number }
  // A channel's row is the channel itself: no object per row on lists of 100,000.
  | Channel

export const isChannelRow = (row: Row): row is Channel => !('kind' in row)

/**
 * The accordion's rows, kept as runs (a section, or a header and its open group's channels) so
 * that opening or closing a group of 100,000 channels copies nothing.
 */
export interface RowList {
  readonly length: number
  at: (index: number) => Row
  /** Where the (at most two) section rows stand. */
  sectionRows: readonly number[]
  /** The index of the first row that lists the channel with this URL, or -1. */
  rowOfChannel: (url: string) => number
}

interface Run {
  start: number
  head: Row
  channels: readonly Channel[]
}

function rowList(runs: readonly Run[], sections: readonly number[]): RowList {
  const last = runs.at(-1)
  const runAt = (index: number) => {
    let low = 0
    let high = runs.length - 1
    while (low < high) {
      const middle = (low + high + 1) >> 1
      if (runs[middle].start <= index) low = middle
      else high = middle - 1
    }
    return runs[low]
  }
  return {
    length: last ? last.start + 1 + last.channels.length : 0,
    at: (index) => {
      const run = runAt(index)
      return index === run.start ? run.head : run.channels[index - run.start - 1]
    },
    sectionRows: sections,
    rowOfChannel: (url) => {
      for (const run of runs) {
        const found = run.channels.findIndex((channel) => channel.url === url)
        if (found >= 0) return run.start + 1 + found
      }
      return -1
    },
  }
}

/** What one channel array yields once: its categories in code-unit order and each one's A–Z list on demand. */
export interface ChannelIndex {
  channels: readonly Channel[]
  categoryCounts: Map<string, number>
  categoryNames: string[]
  /** The category's channels in A–Z order, sorted the first time they are asked for. */
  sortedCategory: (name: string) => readonly Channel[]
}

const byCodeUnits = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0)

export function indexChannels(channels: readonly Channel[]): ChannelIndex {
  const counts = categoryCounts(channels)
  // The headers need counts alone; members are gathered when a category first opens.
  let members: Map<string, Channel[]> | undefined
  const sortedByName = new Map<string, Channel[]>()
  return {
    channels,
    categoryCounts: counts,
    categoryNames: [...counts.keys()].sort(byCodeUnits),
    sortedCategory: (name) => {
      let list = sortedByName.get(name)
      if (!list) {
        members ??= groupChannelsByCategory(channels)
        list = sortChannelsFlat(members.get(name) ?? [])
        sortedByName.set(name, list)
      }
      return list
    },
  }
}

interface RowInputs {
  index: ChannelIndex
  /** The listed channels that are favourites, in input order. */
  favoriteChannels: readonly Channel[]
  open: ReadonlySet<string>
  expandAll: boolean
}

/** The rows of the accordion: sections (only when there are two), headers and the open groups' channels. */
export function buildRows({ index, favoriteChannels, open, expandAll }: RowInputs): RowList {
  const runs: Run[] = []
  // Where the (at most two) section rows stand.
  const sections: number[] = []
  let length = 0
  const add = (head: Row, channels: readonly Channel[] = []) => {
    runs.push({ start: length, head, channels })
    length += 1 + channels.length
  }
  const addGroup = (key: string, group: GroupKind, label: string, count: number, sorted: () => readonly Channel[]) =>
    add({ kind: 'header', key, group, label, count }, expandAll || open.has(key) ? sorted() : [])

  if (index.channels.length > 0) {
    const withSections = favoriteChannels.length > 0
    const addSection = (label: string) => {
      sections.push(length)
      add({ kind: 'section', label })
    }
    if (withSections) addSection('Categories')
    // Shared with the controller's channel order, so a loaded playlist is sorted only once.
    addGroup(ALL_CHANNELS_KEY, 'all', ALL_CHANNELS_LABEL, index.channels.length, () => sortedOnce(index.channels))
    for (const name of index.categoryNames) {
      const count = index.categoryCounts.get(name) ?? 0
      addGroup(categoryKey(name), 'category', name, count, () => index.sortedCategory(name))
    }
    if (withSections) {
      addSection('My Lists')
      const favorites = () => sortChannelsFlat(favoriteChannels)
      addGroup(FAVORITES_KEY, 'favorites', FAVORITES_LABEL, favoriteChannels.length, favorites)
    }
  }
  return rowList(runs, sections)
}
