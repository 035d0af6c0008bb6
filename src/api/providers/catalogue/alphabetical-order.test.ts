import { readdirSync, readFileSync } from 'node:fs'
import { join } from 'node:path'
import { describe, expect, it } from 'vitest'
import type { Channel } from '@/domain/channel'
import { sortChannelsFlat } from '@/domain/channel-order'
import { alphabeticalOrderInSlices, alphabeticalSorter } from './alphabetical-order'

const REAL_M3U = 'tests/fixtures/real/m3u'

const channel = (name: string, url = `http://h/${name}`): Channel => ({ name, url })

describe('alphabeticalSorter', () => {
  // The text after the last comma of each entry line: close enough to the names a parse gives.
  const realNames = () =>
    readdirSync(REAL_M3U).flatMap((file) =>
      [...readFileSync(join(REAL_M3U, file), 'utf8').matchAll(/^#EXTINF:.*,(.*?)\r?$/gm)].map((m) => m[1].trim()),
    )
  const sortedHere = (names: readonly string[]) =>
    sortChannelsFlat(names.map((name, i) => channel(name, String(i)))).map((c) => Number(c.url))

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
      list.push(channel(`N ${(i * 7919) % 97}${i % 3 ? ' é' : ''}`, String(i)))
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
