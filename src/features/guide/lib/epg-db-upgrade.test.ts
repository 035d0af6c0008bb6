import 'fake-indexeddb/auto'
import { openDB } from 'idb'
import { expect, it } from 'vitest'
import { DB_VERSION } from './epg-database'
import { getMeta, getProgrammesForChannel, saveProgrammes } from './epg-db'

it('drops a guide stored in the first layout, and the meta record that called it fresh', async () => {
  const old = await openDB('duvetrax-epg', 1, {
    upgrade(db) {
      db.createObjectStore('programmes', { autoIncrement: true }).createIndex('by-channel', 'channelId')
      db.createObjectStore('meta')
    },
  })
  await old.add('programmes', { channelId: 'news', title: 'Old', start: 1, stop: 2 })
  await old.put('meta', { epgUrl: 'http://old/xmltv.php', fetchedAt: Date.now() }, 'source')
  old.close()

  expect(await getMeta()).toBeUndefined()
  expect(await getProgrammesForChannel('news')).toEqual([])
  await saveProgrammes('new', [{ channelId: 'news', title: 'New', start: 1, stop: 2 }])
  expect((await getProgrammesForChannel('news')).map((p) => p.title)).toEqual(['New'])

  const upgraded = await openDB('duvetrax-epg', DB_VERSION)
  expect([...upgraded.objectStoreNames].sort()).toEqual(['guides', 'meta', 'schedules'])
  upgraded.close()
})
