import { describe, expect, it } from 'vitest'
import type { Channel } from '@/domain/channel'
import { sortChannelsFlat } from '@/domain/channel-order'
import { alphabeticalSorter } from './alphabetical-order'
import { sortedOnce, withAlphabeticalOrder } from './list-memo'

const channelsNamed = (count: number): Channel[] =>
  Array.from({ length: count }, (_, i) => ({ name: `Channel ${(i * 7919) % count}`, url: `http://h/${i}` }))

const names = (list: readonly Channel[]) => list.map((c) => c.name)

function workerOrder(channels: readonly Channel[]): Uint32Array {
  const sorter = alphabeticalSorter()
  for (const c of channels) sorter.add(c.name)
  return sorter.order()
}

describe('withAlphabeticalOrder', () => {
  it("takes the worker's A–Z order a slice at a time, the same list as sorting here", async () => {
    const channels = channelsNamed(250_001)
    let pauses = 0
    const handedOn = await withAlphabeticalOrder(channels, workerOrder(channels), async () => {
      pauses++
    })
    expect(handedOn).toBe(channels)
    expect(pauses).toBeGreaterThan(0)
    expect(names(sortedOnce(channels))).toEqual(names(sortChannelsFlat(channels)))
  })

  it('holds from the call on: a read before the gathering ends takes the given order, and keeps its copy', async () => {
    const channels = channelsNamed(500)
    // Reversed: a read that sorted instead would not give it.
    const reversed = new Uint32Array(
      sortChannelsFlat(channels)
        .map((c) => channels.indexOf(c))
        .reverse(),
    )
    let release!: () => void
    const gate = new Promise<void>((go) => (release = go))
    const gathered = withAlphabeticalOrder(channels, reversed, () => gate)
    const early = sortedOnce(channels)
    expect(names(early)).toEqual(names(sortChannelsFlat(channels)).reverse())
    release()
    await gathered
    expect(sortedOnce(channels)).toBe(early)
  })

  it('ignores an order of another length', async () => {
    const channels = channelsNamed(3)
    await withAlphabeticalOrder(channels, new Uint32Array([0, 1]), async () => {})
    expect(names(sortedOnce(channels))).toEqual(names(sortChannelsFlat(channels)))
  })
})
