import { readdirSync, readFileSync } from 'node:fs'
import { join } from 'node:path'
import { describe, expect, it } from 'vitest'
import type { Channel } from './channel'
import {
  alphabeticalOrderInSlices,
  alphabeticalSorter,
  findFirstSelectableChannel,
  groupChannelsByCategory,
  rememberAlphabeticalOrder,
  sortChannelsFlat,
  sortedOnce,
} from './channel-order'

const REAL_M3U = 'tests/fixtures/real/m3u'

const channel = (name: string, group?: string, url = `http://h/${name}`): Channel =>
  group === undefined ? { name, url } : { name, url, group }

describe('groupChannelsByCategory', () => {
  it('puts channels without a group, or with an empty one, under Uncategorized in input order', () => {
    const a = channel('A', 'News')
    const b = channel('B')
    const c = channel('C', '')
    const d = channel('D', 'News')
    expect([...groupChannelsByCategory([a, b, c, d])]).toEqual([
      ['News', [a, d]],
      ['Uncategorized', [b, c]],
    ])
  })
})

describe('sortChannelsFlat', () => {
  it('sorts by the locale collation, keeps equal names in order and leaves the input alone', () => {
    const first = channel('Échos', undefined, 'http://h/1')
    const second = channel('Échos', undefined, 'http://h/2')
    const input = [channel('zeta'), second, channel('Eagle'), first, channel('F')]
    const sorted = sortChannelsFlat(input)
    expect(sorted.map((c) => c.name)).toEqual(['Eagle', 'Échos', 'Échos', 'F', 'zeta'])
    expect(sorted.slice(1, 3)).toEqual([second, first])
    expect(input[0].name).toBe('zeta')
  })
})

describe('alphabeticalSorter', () => {
  // The text after the last comma of each entry line: close enough to the names a parse gives.
  const realNames = () =>
    readdirSync(REAL_M3U).flatMap((file) =>
      [...readFileSync(join(REAL_M3U, file), 'utf8').matchAll(/^#EXTINF:.*,(.*?)\r?$/gm)].map((m) => m[1].trim()),
    )
  const sortedHere = (names: readonly string[]) =>
    sortChannelsFlat(names.map((name, i) => channel(name, undefined, String(i)))).map((c) => Number(c.url))

  it.each([
    ['the real playlists, a few names at a time', realNames, 7],
    ['names with repeats in every stretch', () => Array.from({ length: 5_000 }, (_, i) => `N ${(i * 31) % 97}`), 500],
    ['stretches of one name', () => ['b', 'a', 'B', 'a', 'A', 'b', 'á', 'a'], 1],
    ['one stretch', () => ['zeta', 'Eagle', 'Échos', 'eagle'], 10],
  ])('%s: the order of sorting the whole list at once', (_, names, stretch) => {
    const list = names()
    const sorter = alphabeticalSorter()
    list.forEach((name, i) => {
      sorter.add(name)
      if (i % stretch === stretch - 1) sorter.settle()
    })
    expect([...sorter.order()]).toEqual(sortedHere(list))
  })

  it('orders nothing', () => {
    expect([...alphabeticalSorter().order()]).toEqual([])
  })
})

describe('alphabeticalOrderInSlices', () => {
  it.each([
    ['names with repeats, grown in pieces larger than one sorting step', 9_000, 2_500],
    ['names grown a few at a time', 300, 7],
    ['one piece', 40, 40],
  ])('%s: the order of sorting the whole list at once, worked out between pauses', async (_, count, piece) => {
    const list: Channel[] = []
    let pauses = 0
    const order = alphabeticalOrderInSlices(list, async () => void pauses++)
    for (let i = 0; i < count; i++) {
      list.push(channel(`N ${(i * 7919) % 97}${i % 3 ? ' é' : ''}`, undefined, String(i)))
      if (i % piece === piece - 1) {
        order.grown()
        // The page's other tasks between two pieces.
        await new Promise((resolve) => setTimeout(resolve, 0))
      }
    }
    order.grown()
    expect([...(await order.whole())]).toEqual(sortChannelsFlat(list).map((c) => Number(c.url)))
    expect(pauses).toBeGreaterThan(1)
  })

  it('orders an empty list', async () => {
    expect([...(await alphabeticalOrderInSlices([]).whole())]).toEqual([])
  })
})

describe('rememberAlphabeticalOrder', () => {
  it("takes the worker's A–Z order a slice at a time, the same list as sorting here", async () => {
    const count = 250_001
    const channels = Array.from({ length: count }, (_, i) => channel(`Channel ${(i * 7919) % count}`))
    let pauses = 0
    const sorter = alphabeticalSorter()
    for (const c of channels) sorter.add(c.name)
    await rememberAlphabeticalOrder(channels, sorter.order(), async () => {
      pauses++
    })
    expect(pauses).toBeGreaterThan(0)
    const names = (list: readonly Channel[]) => list.map((c) => c.name)
    expect(names(sortedOnce(channels))).toEqual(names(sortChannelsFlat(channels)))
  })
})

describe('findFirstSelectableChannel', () => {
  const alpha = channel('Alpha', 'Adult')
  const bravo = channel('Bravo')
  const charlie = channel('Charlie', 'News')
  const all = [charlie, bravo, alpha]
  const lockedAdult = (c: Channel) => c.group === 'Adult'
  const lockedAll = () => true
  const lockedNone = () => false

  it.each([
    ['nothing hidden or locked', [], false, lockedNone, alpha],
    ['a locked category skipped', [], false, lockedAdult, bravo],
    ['the lock open', [], true, lockedAdult, alpha],
    ['hidden Uncategorized', ['Uncategorized'], false, lockedAdult, charlie],
    ['every category hidden, lock open', ['Adult', 'Uncategorized', 'News'], true, lockedAll, alpha],
    ['every channel locked, lock closed', [], false, lockedAll, alpha],
    ['unlocked ones all hidden: hidden beats locked', ['Uncategorized', 'News'], false, lockedAdult, bravo],
  ] as const)('%s', (_, hidden, unlocked, isLocked, expected) => {
    expect(findFirstSelectableChannel(all, hidden, unlocked, isLocked)).toBe(expected)
  })

  it('returns null for no channels', () => {
    expect(findFirstSelectableChannel([], [], true, lockedNone)).toBeNull()
  })
})
