import { describe, expect, it } from 'vitest'
import type { Channel } from '@/domain/channel'
import { buildRows, FAVORITES_KEY, indexChannels, isChannelRow, type Row, ALL_CHANNELS_KEY } from './channel-rows'

const ch = (name: string, group?: string): Channel => ({ name, url: `http://x/${name}`, group })
const channels = [ch('b', 'alpha'), ch('a', 'Zulu'), ch('c'), ch('B', 'alpha'), ch('a2', 'Favorites')]

const show = (rows: Row[]) =>
  rows.map((row) =>
    isChannelRow(row) ? `  ${row.name}` : row.kind === 'section' ? `# ${row.label}` : `${row.label} (${row.count})`,
  )

const isHeader = (row: Row): row is Extract<Row, { kind: 'header' }> => !isChannelRow(row) && row.kind === 'header'

const listOf = (open: string[], favorites: Channel[] = [], expandAll = false, list = channels) =>
  buildRows({ index: indexChannels(list), favoriteChannels: favorites, open: new Set(open), expandAll })
const rowsOf = (...args: Parameters<typeof listOf>) => {
  const list = listOf(...args)
  return Array.from({ length: list.length }, (_, i) => list.at(i))
}

describe('buildRows', () => {
  it('lists "All Channels" first, then categories by code units, without sections when no favourite is listed', () => {
    expect(show(rowsOf([ALL_CHANNELS_KEY]))).toEqual([
      'All Channels (5)',
      '  a',
      '  a2',
      '  b',
      '  B',
      '  c',
      'Favorites (1)',
      'Uncategorized (1)',
      'Zulu (1)',
      'alpha (2)',
    ])
  })

  it('adds the sections and the synthetic "Favorites" group, kept apart from a provider group of that name', () => {
    const favorites = [channels[3], channels[0]]
    const rows = rowsOf([FAVORITES_KEY], favorites)
    expect(show(rows)).toEqual([
      '# Categories',
      'All Channels (5)',
      'Favorites (1)',
      'Uncategorized (1)',
      'Zulu (1)',
      'alpha (2)',
      '# My Lists',
      'Favorites (2)',
      '  b',
      '  B',
    ])
    const sections = listOf([FAVORITES_KEY], favorites)
    expect(rows.map((_, i) => sections.sectionRows.includes(i))).toEqual(
      rows.map((row) => show([row])[0].startsWith('#')),
    )
    const headers = rows.filter(isHeader)
    expect(headers.map((row) => row.group)).toEqual([
      'all',
      'category',
      'category',
      'category',
      'category',
      'favorites',
    ])
    expect(new Set(headers.map((row) => row.key)).size).toBe(headers.length)
  })

  it('expands every group while searching and lists nothing for an empty list', () => {
    const rows = rowsOf([], [channels[1]], true)
    expect(rows.filter(isChannelRow)).toHaveLength(5 + 5 + 1)
    expect(rowsOf([ALL_CHANNELS_KEY], [], false, [])).toEqual([])
  })

  it('finds the active row under "All Channels", else its category, else "Favorites"', () => {
    const favorite = channels[1]
    // The key of the group whose copy of the channel comes first.
    const at = (open: string[]) => {
      const rows = rowsOf(open, [favorite])
      const found = listOf(open, [favorite]).rowOfChannel(favorite.url)
      const header = rows.slice(0, found + 1).findLast(isHeader)
      return found < 0 || !header ? null : header.key
    }
    expect(at([ALL_CHANNELS_KEY, FAVORITES_KEY, 'category:Zulu'])).toBe(ALL_CHANNELS_KEY)
    expect(at(['category:Zulu', FAVORITES_KEY])).toBe('category:Zulu')
    expect(at([FAVORITES_KEY])).toBe(FAVORITES_KEY)
    expect(at([])).toBeNull()
  })
})
