import 'fake-indexeddb/auto'
import { openDB } from 'idb'
import { describe, expect, it, vi } from 'vitest'
import { DB_VERSION, otherStore, SCHEDULE_STORES, type GuidePointer } from './epg-database'
import { getMeta, getProgrammesForChannel, saveProgrammes } from './epg-db'
import type { EpgProgramme } from './epg-programme'
import { GuideWriter } from './guide-writer'
import { HELD_LIMIT, RECORD_CHANNELS, ScheduleChunker } from './schedule-chunker'
import type { ScheduleRecord } from './schedule-record'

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
  const chunker = new ScheduleChunker((groups) => writer.write(groups), 2)
  for (let index = 0; index < count; index += 1) chunker.add(show('news', `${title} ${index}`))
  chunker.flush()
  return writer
}

// Every record's key, in both schedule stores.
async function recordKeys(): Promise<[number, number][]> {
  const db = await openDB('duvetrax-epg', DB_VERSION)
  const keys = await Promise.all(SCHEDULE_STORES.map((store) => db.getAllKeys(store)))
  db.close()
  return keys.flat() as [number, number][]
}

// The channels of each record in both schedule stores.
async function recordChannels(): Promise<string[][]> {
  const db = await openDB('duvetrax-epg', DB_VERSION)
  const records = await Promise.all(SCHEDULE_STORES.map((store) => db.getAll(store)))
  db.close()
  return (records.flat() as ScheduleRecord[]).map((record) => record.channels.map(([, channelId]) => channelId))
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
      await store.put({ channels: [[pointer.last, 'busy']], chunks: [] }, [pointer.last, -requests])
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
    // The new guide's chunks are in the database, written, yet not what readers see.
    await vi.waitFor(async () => expect((await recordKeys()).length).toBeGreaterThan(1))
    expect(await titles('news')).toEqual(['Old'])
    expect(await getMeta()).toMatchObject({ epgUrl: 'old' })
    expect(await writer.commit('new')).toBe(true)
    expect(await titles('news')).toEqual(['New 0', 'New 1', 'New 2'])
    expect(await getMeta()).toMatchObject({ epgUrl: 'new' })
    // Once the import has ended, the old guide's chunks are gone.
    await writer.discard()
    expect(new Set((await recordKeys()).map(([generation]) => generation)).size).toBe(1)
  })

  it("answers lookups while the import's store is busy with writes", async () => {
    await saveProgrammes('old', [show('news', 'Old')])
    // Looked up since the switch: the page knows where the stored guide is.
    expect(await titles('news')).toEqual(['Old'])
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

  it('answers from the stored guide when two switches since the last lookup led back to the store it read', async () => {
    await saveProgrammes('first', [show('news', 'First')])
    expect(await titles('news')).toEqual(['First'])
    await saveProgrammes('second', [show('news', 'Second')])
    await saveProgrammes('third', [show('news', 'Third')])
    expect(await titles('news')).toEqual(['Third'])
  })

  it('keeps the old guide when an import is discarded, and drops what it wrote', async () => {
    await saveProgrammes('old', [show('news', 'Old')])
    const before = await recordKeys()
    const writer = importOf('Failed')
    await writer.caughtUp()
    await writer.discard()
    expect(await titles('news')).toEqual(['Old'])
    expect(await getMeta()).toMatchObject({ epgUrl: 'old' })
    expect(await recordKeys()).toEqual(before)
  })

  it('keeps the old guide when a write fails beside others, and drops what the others wrote', async () => {
    await saveProgrammes('old', [show('news', 'Old')])
    const before = await recordKeys()
    const writer = importOf('New')
    // A record the database cannot store, written while the chunks before it still are.
    const unstorable = { texts: '[[],[]]', times: () => 0 } as never
    writer.write([{ channelIds: ['sports'], chunks: [unstorable], size: 1 }])
    await expect(writer.commit('new')).rejects.toThrow()
    await writer.discard()
    expect(await titles('news')).toEqual(['Old'])
    expect(await getMeta()).toMatchObject({ epgUrl: 'old' })
    expect(await recordKeys()).toEqual(before)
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
    expect(new Set((await recordKeys()).map(([generation]) => generation)).size).toBe(1)
  })

  it('gives back each channel whole and in document order, many channels to a record, a long one across records', async () => {
    // One long channel interleaved with many short ones: its runs land in several records of its
    // own (each larger than a record is), theirs share records.
    const list: EpgProgramme[] = []
    for (let index = 0; index < HELD_LIMIT * 2.5; index += 1) {
      list.push(show('long', `L${index}`, 1_000_000 - index))
      if (index % 50 === 0) list.push(show(`short ${index % (RECORD_CHANNELS * 3)}`, `S${index}`))
    }
    await saveProgrammes('big', list)
    const channels = [...new Set(list.map((p) => p.channelId))]
    for (const channel of channels)
      expect(await titles(channel)).toEqual(list.filter((p) => p.channelId === channel).map((p) => p.title))
    expect((await getProgrammesForChannel('long'))[0]).toEqual(show('long', 'L0', 1_000_000))
    const records = await recordChannels()
    expect(records.filter((record) => record.includes('long')).length).toBeGreaterThan(2)
    expect(Math.max(...records.map((record) => record.length))).toBe(RECORD_CHANNELS)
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
