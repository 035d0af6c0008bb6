import type { Channel } from '@/domain/channel'
import { groupChannelsByCategory, groupNameOf, sortChannelsFlat, sortedOnce } from '@/domain/channel-order'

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

// The two section rows are these very objects, so telling one apart costs a comparison: the list
// asks for the size of each of its 100,000 rows.
const CATEGORIES_SECTION: Row = { kind: 'section', label: 'Categories' }
const MY_LISTS_SECTION: Row = { kind: 'section', label: 'My Lists' }
export const isSectionRow = (row: Row) => row === CATEGORIES_SECTION || row === MY_LISTS_SECTION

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
  const categoryCounts = new Map<string, number>()
  for (const channel of channels) {
    const name = groupNameOf(channel)
    categoryCounts.set(name, (categoryCounts.get(name) ?? 0) + 1)
  }
  // The headers need counts alone; members are gathered when a category first opens.
  let members: Map<string, Channel[]> | undefined
  const sortedByName = new Map<string, Channel[]>()
  return {
    channels,
    categoryCounts,
    categoryNames: [...categoryCounts.keys()].sort(byCodeUnits),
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
export function buildRows({ index, favoriteChannels, open, expandAll }: RowInputs): Row[] {
  if (index.channels.length === 0) return []
  const rows: Row[] = []
  const withSections = favoriteChannels.length > 0
  const addGroup = (key: string, group: GroupKind, label: string, count: number, sorted: () => readonly Channel[]) => {
    rows.push({ kind: 'header', key, group, label, count })
    if (expandAll || open.has(key)) for (const channel of sorted()) rows.push(channel)
  }

  if (withSections) rows.push(CATEGORIES_SECTION)
  // Shared with the controller's channel order, so a loaded playlist is sorted only once.
  addGroup(ALL_CHANNELS_KEY, 'all', ALL_CHANNELS_LABEL, index.channels.length, () => sortedOnce(index.channels))
  for (const name of index.categoryNames) {
    const count = index.categoryCounts.get(name) ?? 0
    addGroup(categoryKey(name), 'category', name, count, () => index.sortedCategory(name))
  }
  if (withSections) {
    rows.push(MY_LISTS_SECTION)
    const favorites = () => sortChannelsFlat(favoriteChannels)
    addGroup(FAVORITES_KEY, 'favorites', FAVORITES_LABEL, favoriteChannels.length, favorites)
  }
  return rows
}

/** The index of the first row that lists the channel with this URL, or -1. */
export function rowOfChannel(rows: readonly Row[], url: string): number {
  return rows.findIndex((row) => isChannelRow(row) && row.url === url)
}
