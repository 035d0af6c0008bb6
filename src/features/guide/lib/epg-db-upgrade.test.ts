import 'fake-indexeddb/auto'
import { IDBFactory } from 'fake-indexeddb'
import { openDB, type IDBPDatabase } from 'idb'
import { beforeEach, expect, it, vi } from 'vitest'
import { packChunk } from './schedule-chunk'

// Each case starts from its own database written in an earlier layout, with the modules fresh.
beforeEach(() => {
  globalThis.indexedDB = new IDBFactory()
  vi.resetModules()
})

const NEWS = { channelId: 'news', title: 'New', start: 1, stop: 2 }
// Two programmes of a chunk as the second and third layouts stored them, column by column.
const chunk = (titles: string[]) => ({ titles, starts: [1, 3], stops: [2, 4], descriptions: ['', 'About'] })

async function oldDatabase(version: number, fill: (db: IDBPDatabase) => void): Promise<void> {
  const db = await openDB('duvetrax-epg', version, { upgrade: fill })
  await db.put('meta', { epgUrl: 'http://old/xmltv.php', fetchedAt: Date.now() }, 'source')
  return db.close()
}

it.each([
  [
    'drops a guide stored in the first layout, and the meta record that called it fresh',
    1,
    async () => {
      await oldDatabase(1, (db) => {
        db.createObjectStore('programmes', { autoIncrement: true }).createIndex('by-channel', 'channelId')
        db.createObjectStore('meta')
      })
      const db = await openDB('duvetrax-epg', 1)
      await db.add('programmes', { channelId: 'news', title: 'Old', start: 1, stop: 2 })
      db.close()
    },
    [],
  ],
  [
    'keeps a guide stored in the second layout (one shared schedule store), and its meta record',
    2,
    async () => {
      await oldDatabase(2, (db) => {
        db.createObjectStore('schedules')
        db.createObjectStore('guides')
        db.createObjectStore('meta')
      })
      const db = await openDB('duvetrax-epg', 2)
      await db.put('guides', { current: 4, last: 5 }, 'current')
      await db.put('schedules', chunk(['Old', 'Older']), [4, 'news', 0])
      await db.put('schedules', chunk(['Old 2', 'Older 2']), [4, 'news', 1])
      // An unfinished import's chunk.
      await db.put('schedules', chunk(['Half', 'Half']), [5, 'news', 0])
      db.close()
    },
    ['Old', 'Older', 'Old 2', 'Older 2'],
  ],
  [
    'packs a guide stored in the third layout (two stores, chunks column by column), and keeps its meta record',
    3,
    async () => {
      await oldDatabase(3, (db) => {
        for (const store of ['schedules-a', 'schedules-b', 'guides', 'meta']) db.createObjectStore(store)
      })
      const db = await openDB('duvetrax-epg', 3)
      await db.put('guides', { current: 4, store: 'schedules-b', last: 5 }, 'current')
      await db.put('schedules-b', chunk(['Old', 'Older']), [4, 'news', 0])
      await db.put('schedules-b', chunk(['Old 2', 'Older 2']), [4, 'news', 1])
      await db.put('schedules-a', chunk(['Half', 'Half']), [5, 'news', 0])
      db.close()
    },
    ['Old', 'Older', 'Old 2', 'Older 2'],
  ],
  [
    'keeps a guide stored in the fourth layout (packed chunks, one a record), with its meta record',
    4,
    async () => {
      await oldDatabase(4, (db) => {
        for (const store of ['schedules-a', 'schedules-b', 'guides', 'meta']) db.createObjectStore(store)
      })
      const db = await openDB('duvetrax-epg', 4)
      await db.put('guides', { current: 4, store: 'schedules-a', last: 4 }, 'current')
      // Written out of order, read back in part order; another channel's chunk between them.
      await db.put('schedules-a', packChunk(chunk(['Old 2', 'Older 2'])), [4, 'news', 1])
      await db.put('schedules-a', packChunk(chunk(['Sport', 'Sport'])), [4, 'news ', 0])
      await db.put('schedules-a', packChunk(chunk(['Old', 'Older'])), [4, 'news', 0])
      await db.put('schedules-b', packChunk(chunk(['Gone', 'Gone'])), [3, 'news', 0])
      db.close()
    },
    ['Old', 'Older', 'Old 2', 'Older 2'],
  ],
])('%s', async (_, version, write, kept) => {
  await write()
  const { DB_VERSION } = await import('./epg-database')
  const { getMeta, getProgrammesForChannel, saveProgrammes } = await import('./epg-db')
  const titles = async () => (await getProgrammesForChannel('news')).map((p) => p.title)

  expect(await titles()).toEqual(kept)
  if (kept.length > 0)
    expect((await getProgrammesForChannel('news'))[1]).toEqual({
      channelId: 'news',
      title: 'Older',
      start: 3,
      stop: 4,
      description: 'About',
    })
  expect(await getMeta()).toEqual(
    version === 1 ? undefined : expect.objectContaining({ epgUrl: 'http://old/xmltv.php' }),
  )
  await saveProgrammes('new', [NEWS])
  expect(await titles()).toEqual(['New'])
  await saveProgrammes('newer', [{ ...NEWS, title: 'Newer' }])
  expect(await titles()).toEqual(['Newer'])
  expect(await getMeta()).toMatchObject({ epgUrl: 'newer' })

  const upgraded = await openDB('duvetrax-epg', DB_VERSION)
  expect([...upgraded.objectStoreNames].sort()).toEqual(['guides', 'meta', 'schedules-a', 'schedules-b'])
  // Only the stored guide's chunks are left.
  const keys = [...(await upgraded.getAllKeys('schedules-a')), ...(await upgraded.getAllKeys('schedules-b'))]
  expect(keys).toHaveLength(1)
  upgraded.close()
})
