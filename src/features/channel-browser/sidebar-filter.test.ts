import { describe, expect, it } from 'vitest'
import type { Channel } from '@/domain/channel'
import { emptyText, filterChannels, liveCategories, lowerCaseNames } from './sidebar-filter'

const ch = (name: string, group?: string): Channel => ({ name, url: `http://x/${name}`, group })
const channels = [
  ch('BBC News', 'News'),
  ch('Sky Sports', 'Sports'),
  ch('Arte', ''),
  ch('CNN', 'News'),
  ch('İstanbul TV'),
]
const names = (list: Channel[]) => list.map((channel) => channel.name)
const filter = (hidden: string[], term: string) =>
  names(filterChannels(channels, lowerCaseNames(channels), new Set(hidden), term))

describe('filterChannels', () => {
  it('hands back the same array when nothing is hidden and nothing searched', () => {
    expect(filterChannels(channels, lowerCaseNames(channels), new Set(), '')).toBe(channels)
  })

  it.each([
    ['hides by category, "Uncategorized" for channels without one', ['News', 'Uncategorized'], '', ['Sky Sports']],
    ['searches names only, ignoring case', [], 'NEWS', ['BBC News']],
    ['does not search category names', [], 'sports', ['Sky Sports']],
    ['does not trim: a blank finds names with a blank', [], ' ', ['BBC News', 'Sky Sports', 'İstanbul TV']],
    ['searches inside the visible channels only', ['Sports'], 's', ['BBC News', 'İstanbul TV']],
    ['lower-cases without a locale', [], 'i̇stanbul', ['İstanbul TV']],
  ])('%s', (_, hidden, term, expected) => {
    expect(filter(hidden, term)).toEqual(expected)
  })
})

it.each([
  [{ loadingMessage: 'Loading channel...', channelCount: 5 }, 'Loading...'],
  [{ loadingMessage: 'Loading channel...', channelCount: 0, emptyMessageOverride: 'none' }, 'Loading...'],
  [{ loadingMessage: null, channelCount: 0 }, 'No channels loaded'],
  [{ loadingMessage: null, channelCount: 0, emptyMessageOverride: 'No favorites' }, 'No favorites'],
  [{ loadingMessage: null, channelCount: 3 }, 'No channels found'],
])('empty text of %o is %s', (inputs, expected) => {
  expect(emptyText(inputs)).toBe(expected)
})

it('lists every category once with its count, by code units', () => {
  expect(liveCategories(channels)).toEqual([
    { id: 'News', name: 'News', count: 2 },
    { id: 'Sports', name: 'Sports', count: 1 },
    { id: 'Uncategorized', name: 'Uncategorized', count: 2 },
  ])
})
