import 'fake-indexeddb/auto'
import { IDBFactory } from 'fake-indexeddb'
import { openDB } from 'idb'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { useProfileStore } from '@/features/profiles'
import type { Channel } from '@/domain/channel'
import { packChannelsInSlices, packedTransfer, type PackedTransfer } from '@/api/providers/catalogue/packed-channels'
import { dropPackedChannels, takePackedChannels } from '@/api/providers/catalogue/catalogue-client'
import { sortedOnce } from '@/api/providers/catalogue/list-memo'
import { clearCachedChannels, readCachedChannels, saveCachedChannels } from './channel-cache'

vi.mock('@/api/providers/catalogue/catalogue-client', () => ({
  takePackedChannels: vi.fn(),
  dropPackedChannels: vi.fn(),
}))

const channels: Channel[] = [
  { name: 'One', url: 'http://h/1', group: 'News', tvArchive: true, tvArchiveDuration: 3 },
  { name: 'Two', url: 'stalker://play?server=s&mac=m&cmd=c' },
]

beforeEach(() => {
  vi.stubGlobal('indexedDB', new IDBFactory())
})

afterEach(() => {
  vi.unstubAllGlobals()
})

describe('channel cache', () => {
  it('saves, reads and clears the active profile list under the per-profile key', async () => {
    await expect(readCachedChannels()).resolves.toBeNull()
    await saveCachedChannels(channels)
    await expect(readCachedChannels()).resolves.toEqual(channels)
    const db = await openDB('kelvo-cache', 1)
    const profileId = useProfileStore.getState().activeProfileId
    expect(await db.getAllKeys('channels')).toEqual([`duvetrax:profile:${profileId}:channelCache`])
    db.close()
    await clearCachedChannels()
    await expect(readCachedChannels()).resolves.toBeNull()
  })

  it('keeps each profile to its own list', async () => {
    const first = useProfileStore.getState().activeProfileId
    await saveCachedChannels(channels)
    const other = useProfileStore.getState().createProfile('Kid', true, '#E0208B')
    useProfileStore.getState().switchProfile(other.id)
    try {
      await expect(readCachedChannels()).resolves.toBeNull()
      // the key is taken when the save starts, so a switch right after cannot misfile it
      const saving = saveCachedChannels([channels[1]])
      useProfileStore.getState().switchProfile(first)
      await saving
      await expect(readCachedChannels()).resolves.toEqual(channels)
      useProfileStore.getState().switchProfile(other.id)
      await expect(readCachedChannels()).resolves.toEqual([channels[1]])
    } finally {
      useProfileStore.getState().switchProfile(first)
      useProfileStore.getState().deleteProfile(other.id)
    }
  })

  it('stores the list packed and still reads the layouts earlier versions wrote, dropping damaged entries', async () => {
    const key = `duvetrax:profile:${useProfileStore.getState().activeProfileId}:channelCache`
    await saveCachedChannels(channels)
    const db = await openDB('kelvo-cache', 1)
    expect(await db.get('channels', key)).toMatchObject({ layout: 'front-coded', count: 2 })
    const damaged = [channels[0], { name: 5, url: 'x' }, null]
    for (const stored of [damaged, JSON.stringify(damaged)]) {
      await db.put('channels', stored, key)
      await expect(readCachedChannels()).resolves.toEqual([channels[0]])
    }
    for (const stored of [{ not: 'a list' }, '{"not":"a list"}', '[{"name":']) {
      await db.put('channels', stored, key)
      await expect(readCachedChannels()).resolves.toBeNull()
    }
    db.close()
  })

  it('gives back every field as saved: empty texts, flags, numbers; a list with a NUL in a value as JSON text', async () => {
    const key = `duvetrax:profile:${useProfileStore.getState().activeProfileId}:channelCache`
    const fields: Channel[] = [
      { name: '', url: '', id: '', logo: '', group: '' },
      { name: 'Ç 📺', url: 'http://h/+', tvArchive: false, tvArchiveDuration: 0, addedAt: 1.5e12 + 0.25 },
      { name: 'N', url: 'u', tvArchive: true, tvArchiveDuration: -2 },
      { name: 'N'.repeat(300), url: 'u', id: 'x' },
      { name: 'N'.repeat(299) + 'M', url: 'ü', id: 'x' },
    ]
    await saveCachedChannels([])
    const db = await openDB('kelvo-cache', 1)
    for (const [list, layout] of [
      [fields, 'object'],
      [[...fields, { name: 'a\0b', url: 'u' }], 'string'],
      [[], 'object'],
    ] as const) {
      await saveCachedChannels([...list])
      expect(typeof (await db.get('channels', key))).toBe(layout)
      await expect(readCachedChannels()).resolves.toEqual(list)
    }
    db.close()
  })

  it('gives back a list packed over many slices as saved, shared starts running across the slices', async () => {
    const many: Channel[] = Array.from({ length: 4501 }, (_, i) => ({
      name: `Channel ${i}`,
      url: `http://provider.example/live/user/pass/${i}.ts`,
      ...(i % 3 === 0 ? { group: `Group ${i % 7}`, tvArchive: true, tvArchiveDuration: i % 5 } : {}),
    }))
    await saveCachedChannels(many)
    await expect(readCachedChannels()).resolves.toEqual(many)
  })

  it('reads a damaged packed list as nothing, and drops an entry whose number is no number', async () => {
    const key = `duvetrax:profile:${useProfileStore.getState().activeProfileId}:channelCache`
    await saveCachedChannels([])
    const db = await openDB('kelvo-cache', 1)
    // name, url and addedAt of each row, each value behind the length it shares with the one above
    const row = (name: string, addedAt: string) => [name, '\x01u', '', '', '', '', '', addedAt].join('\0')
    const packed = (count: number, rows: string[]) => ({ layout: 'front-coded', count, text: rows.join('\0') })
    await db.put('channels', packed(2, [row('\x01AB', '\x0117'), row('\x02C', '\x01x')]), key)
    await expect(readCachedChannels()).resolves.toEqual([{ name: 'AB', url: 'u', addedAt: 17 }])
    await db.put('channels', packed(2, [row('\x01AB', '\x0117'), row('\x02C', '\x028')]), key)
    await expect(readCachedChannels()).resolves.toEqual([
      { name: 'AB', url: 'u', addedAt: 17 },
      { name: 'AC', url: 'u', addedAt: 18 },
    ])
    for (const damaged of [packed(3, [row('\x01A', '')]), packed(1, [row('\x05A', '')]), packed(1, [row('', '')])]) {
      await db.put('channels', damaged, key)
      await expect(readCachedChannels()).resolves.toBeNull()
    }
    db.close()
  })

  it('never brings back a list cleared or replaced while it was still being packed', async () => {
    const many: Channel[] = Array.from({ length: 20_000 }, (_, i) => ({ name: `Channel ${i}`, url: `http://h/${i}` }))
    for (const [overtake, left] of [
      [() => clearCachedChannels(), null],
      [() => saveCachedChannels(channels), channels],
    ] as const) {
      await Promise.all([saveCachedChannels(many), overtake()])
      await expect(readCachedChannels()).resolves.toEqual(left)
    }
  })

  it('writes a list the catalogue worker packed as it came, in turn with the saves and clears asked around it', async () => {
    const many: Channel[] = Array.from({ length: 4501 }, (_, i) => ({ name: `Channel ${i}`, url: `http://h/${i}` }))
    const slices: string[] = []
    await packChannelsInSlices(many, (slice) => slices.push(slice))
    const packed = packedTransfer(many.length, slices)!
    // The worker's packing arrives when the test lets it.
    const packedLater = (list: readonly unknown[]) => {
      let arrive!: () => void
      const arrived = new Promise<PackedTransfer>((resolve) => (arrive = () => resolve(packed)))
      vi.mocked(takePackedChannels).mockImplementation((taken) => (taken === list ? arrived : undefined))
      return arrive
    }
    let arrive = packedLater(many)
    const saving = saveCachedChannels(many)
    arrive()
    await saving
    await expect(readCachedChannels()).resolves.toEqual(many)
    for (const [overtake, left] of [
      [() => clearCachedChannels(), null],
      [() => saveCachedChannels(channels), channels],
    ] as const) {
      const list = [...many]
      arrive = packedLater(list)
      const overtaken = saveCachedChannels(list)
      vi.mocked(dropPackedChannels).mockClear()
      const later = overtake()
      // The worker is told to stop packing the list that will not be written.
      expect(dropPackedChannels).toHaveBeenCalledWith(list)
      arrive()
      await Promise.all([overtaken, later])
      await expect(readCachedChannels()).resolves.toEqual(left)
    }
  })

  it('restores a list in the A–Z order its load gave, and sorts it anew when that order is damaged', async () => {
    const list: Channel[] = ['Bravo', 'alpha', 'Charlie', 'delta'].map((name, i) => ({ name, url: `http://h/${i}` }))
    const slices: string[] = []
    await packChannelsInSlices(list, (slice) => slices.push(slice))
    const names = (ordered: readonly Channel[]) => ordered.map((channel) => channel.name)
    // A stored order is taken as it stands (here one no sort would give), a damaged one is not.
    for (const [order, expected] of [
      [new Uint32Array([3, 2, 1, 0]), ['delta', 'Charlie', 'alpha', 'Bravo']],
      [new Uint32Array([1, 0, 2]), ['alpha', 'Bravo', 'Charlie', 'delta']],
      [new Uint32Array([1, 1, 2, 3]), ['alpha', 'Bravo', 'Charlie', 'delta']],
      [new Uint32Array([1, 0, 2, 4]), ['alpha', 'Bravo', 'Charlie', 'delta']],
      [[1, 0, 2, 3] as unknown as Uint32Array, ['alpha', 'Bravo', 'Charlie', 'delta']],
    ] as const) {
      const packed = packedTransfer(list.length, slices, order)!
      vi.mocked(takePackedChannels).mockImplementation((taken) =>
        taken === list ? Promise.resolve(packed) : undefined,
      )
      await saveCachedChannels(list)
      const restored = (await readCachedChannels())!
      expect(restored).toEqual(list)
      expect(names(sortedOnce(restored))).toEqual(expected)
    }
  })

  it('does nothing and reads nothing without an indexed database', async () => {
    vi.stubGlobal('indexedDB', undefined)
    await expect(saveCachedChannels(channels)).resolves.toBeUndefined()
    await expect(clearCachedChannels()).resolves.toBeUndefined()
    await expect(readCachedChannels()).resolves.toBeNull()
  })
})
