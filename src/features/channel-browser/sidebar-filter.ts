import type { Channel } from '@/domain/channel'
import { groupChannelsByCategory, groupNameOf } from '@/domain/channel-order'
import type { ManageableCategory } from './category-selection'

/** Each channel's name in lower case, made on the first search and kept for the array. */
export function lowerCaseNames(channels: readonly Channel[]): () => readonly string[] {
  let names: string[] | undefined
  return () => (names ??= channels.map((channel) => channel.name.toLowerCase()))
}

/**
 * The channels outside the hidden categories whose name contains the term (case-insensitive, not
 * trimmed). With nothing hidden and no term it is the very array handed in, so the list keeps
 * its open groups.
 */
export function filterChannels(
  channels: Channel[],
  lowerNames: () => readonly string[],
  hidden: ReadonlySet<string>,
  term: string,
): Channel[] {
  if (hidden.size === 0 && term === '') return channels
  const visible = (channel: Channel) => hidden.size === 0 || !hidden.has(groupNameOf(channel))
  if (term === '') return channels.filter(visible)
  const needle = term.toLowerCase()
  const names = lowerNames()
  return channels.filter((channel, i) => names[i].includes(needle) && visible(channel))
}

interface EmptyTextInputs {
  loadingMessage: string | null
  channelCount: number
  emptyMessageOverride?: string
}

export function emptyText({ loadingMessage, channelCount, emptyMessageOverride }: EmptyTextInputs): string {
  if (loadingMessage) return 'Loading...'
  if (channelCount === 0) return emptyMessageOverride ?? 'No channels loaded'
  return 'No channels found'
}

const byCodeUnits = (a: ManageableCategory, b: ManageableCategory) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0)

/** One dialog row per category of the channels, hidden ones included, in code-unit order. */
export function liveCategories(channels: readonly Channel[]): ManageableCategory[] {
  return [...groupChannelsByCategory(channels)]
    .map(([name, members]) => ({ id: name, name, count: members.length }))
    .sort(byCodeUnits)
}
