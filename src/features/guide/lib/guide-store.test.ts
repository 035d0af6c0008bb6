import 'fake-indexeddb/auto'
import { openDB } from 'idb'
import { describe, expect, it } from 'vitest'
import { DB_VERSION, otherStore, SCHEDULE_STORES, type GuidePointer } from './epg-database'
import { getMeta, getProgrammesForChannel, saveProgrammes } from './epg-db'
import type { EpgProgramme } from './epg-programme'
import { GuideWriter } from './guide-writer'
import { packChunk } from './schedule-chunk'
import { HELD_LIMIT, ScheduleChunker } from './schedule-chunker'

const show = (channelId: string, title: string, start = 1): EpgProgramme => ({
  channelId,
  title,
  start,
  stop: start + 1,
})
const titles = async (channel: string) => (await getProgrammesForChannel(channel)).map((p) => p.title)

/** A writer fed a guide of `count` programmes on channel "news", each chunk written as it comes, left uncommitted. */
function importOf(title: string, count = 3): GuideWriter {
  const writer = new GuideWriter(1)
  const chunker = new ScheduleChunker((records) => writer.write(records), 2)
  for (let index = 0; index < count; index += 1) chunker.add(show('news', `${title} ${index}`))
  chunker.flush()
  return writer
}

// Every chunk's key, in both schedule stores.
async function chunkKeys(): Promise<[number, string, number][]> {
  const db = await openDB('duvetrax-epg', DB_VERSION)
  const keys = await Promise.all(SCHEDULE_STORES.map((store) => db.getAllKeys(store)))
  db.close()
  return keys.flat() as unknown as [number, string, number][]
}

/**
 * Keeps a read-write transaction on the store an import writes into busy, as a large import's
 * writes keep it, until `stop` is called; resolves with the number of requests it made.
 */
async function busyImportStore(): Promise<{ stop: () => Promise<number> }> {
  const db = await openDB('duvetrax-epg', DB_VERSION)
  const pointer = (await db.get('guides', 'current')) as GuidePointer
  const store = db.transaction(otherStore(pointer.store), 'readwrite').objectStore(otherStore(pointer.store))
  let running = true
  let requests = 0
  const done = (async () => {
    while (running) {
      requests += 1
      await store.put(packChunk({ titles: [], starts: [], stops: [], descriptions: [] }), [
        pointer.last,
        'busy',
        requests,
      ])
    }
    db.close()
    return requests
  })()
  return {
    stop: () => {
      running = false
      return done
    },
  }
}

describe('the stored guide', () => {
  it('answers lookups from the old guide while a new one imports, and from the new one once stored', async () => {
    await saveProgrammes('old', [show('news', 'Old')])
    const writer = importOf('New')
    await writer.caughtUp()
    // The new guide's chunks are in the database, written, yet not what readers see.
    expect((await chunkKeys()).length).toBeGreaterThan(1)
    expect(await titles('news')).toEqual(['Old'])
    expect(await getMeta()).toMatchObject({ epgUrl: 'old' })
    expect(await writer.commit('new')).toBe(true)
    expect(await titles('news')).toEqual(['New 0', 'New 1', 'New 2'])
    expect(await getMeta()).toMatchObject({ epgUrl: 'new' })
    // Once the import has ended, the old guide's chunks are gone.
    await writer.discard()
    expect(new Set((await chunkKeys()).map(([generation]) => generation)).size).toBe(1)
  })

  it("answers lookups while the import's store is busy with writes", async () => {
    await saveProgrammes('old', [show('news', 'Old')])
    const writer = importOf('New')
    await writer.caughtUp()
    const busy = await busyImportStore()
    const answered = await Promise.all([titles('news'), titles('news')])
    // The writes had not ended when the lookups answered.
    expect(await busy.stop()).toBeGreaterThan(1)
    expect(answered).toEqual([['Old'], ['Old']])
    expect(await writer.commit('new')).toBe(true)
    expect(await titles('news')).toEqual(['New 0', 'New 1', 'New 2'])
  })

  it('keeps the old guide when an import is discarded, and drops what it wrote', async () => {
    await saveProgrammes('old', [show('news', 'Old')])
    const before = await chunkKeys()
    const writer = importOf('Failed')
    await writer.caughtUp()
    await writer.discard()
    expect(await titles('news')).toEqual(['Old'])
    expect(await getMeta()).toMatchObject({ epgUrl: 'old' })
    expect(await chunkKeys()).toEqual(before)
  })

  it.each([
    ['after it was stored', true],
    ['while it still imports', false],
  ])('drops an import that finishes after one started later, %s', async (_, laterFirst) => {
    await saveProgrammes('old', [show('news', 'Old')])
    const earlier = importOf('Earlier')
    const later = importOf('Later')
    await Promise.all([earlier.caughtUp(), later.caughtUp()])
    if (laterFirst) expect(await later.commit('later')).toBe(true)
    expect(await earlier.commit('earlier')).toBe(false)
    expect(await titles('news')).toEqual(laterFirst ? ['Later 0', 'Later 1', 'Later 2'] : ['Old'])
    expect(await getMeta()).toMatchObject({ epgUrl: laterFirst ? 'later' : 'old' })
    if (!laterFirst) expect(await later.commit('later')).toBe(true)
    expect(await titles('news')).toEqual(['Later 0', 'Later 1', 'Later 2'])
    await Promise.all([earlier.discard(), later.discard()])
    expect(new Set((await chunkKeys()).map(([generation]) => generation)).size).toBe(1)
  })

  it('gives back a channel that spans several chunks whole and in document order', async () => {
    // One long channel, interleaved with another, then grouped: its runs land in several chunks.
    const list: EpgProgramme[] = []
    for (let index = 0; index < HELD_LIMIT * 2.5; index += 1) {
      list.push(show('long', `L${index}`, 1_000_000 - index))
      if (index % 4 === 0) list.push(show('short', `S${index}`))
    }
    await saveProgrammes('big', list)
    const long = await getProgrammesForChannel('long')
    expect(long.map((p) => p.title)).toEqual(list.filter((p) => p.channelId === 'long').map((p) => p.title))
    expect(long[0]).toEqual(show('long', 'L0', 1_000_000))
    expect((await chunkKeys()).filter(([, channel]) => channel === 'long').length).toBeGreaterThan(2)
    expect(await getProgrammesForChannel('lon')).toEqual([])
  })

  it('keeps descriptions, an empty guide and channel ids as written', async () => {
    await saveProgrammes('u', [
      { ...show(' Odd id ', 'A'), description: 'About A' },
      show('odd id', 'B'),
      show(' Odd id ', 'C'),
    ])
    expect(await getProgrammesForChannel(' Odd id ')).toEqual([
      { ...show(' Odd id ', 'A'), description: 'About A' },
      show(' Odd id ', 'C'),
    ])
    await saveProgrammes('empty', [])
    expect(await getProgrammesForChannel(' Odd id ')).toEqual([])
    expect(await getMeta()).toMatchObject({ epgUrl: 'empty' })
  })
})
