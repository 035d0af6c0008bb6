import { z } from 'zod'
import {
  BY_CHANNEL,
  database,
  GUIDES,
  META,
  FAILURE_KEY,
  META_KEY,
  POINTER_KEY,
  type EpgMeta,
  type GuideFailure,
  type GuidePointer,
} from './epg-database'
import type { EpgProgramme } from './epg-programme'
import { GuideWriter } from './guide-writer'
import { programmesOf } from './schedule-chunk'
import { ScheduleChunker } from './schedule-chunker'
import { chunksOf } from './schedule-record'
import { ignoreFailure } from '@/lib/ignore-failure'

export type { EpgMeta, GuideFailure } from './epg-database'

const MetaRecord = z.object({ epgUrl: z.string(), fetchedAt: z.number() })
const FailureRecord = z.object({ epgUrl: z.string(), reason: z.string(), failedAt: z.number() })

/** Replaces the stored guide with a list already in memory, and the guide before with it; on any failure the previous guide and meta stay. */
export async function saveProgrammes(epgUrl: string, programmes: Iterable<EpgProgramme>): Promise<void> {
  const writer = new GuideWriter()
  const chunker = new ScheduleChunker((groups) => writer.write(groups))
  try {
    for (const programme of programmes) chunker.add(programme)
    chunker.flush()
    await writer.commit(epgUrl)
  } finally {
    await ignoreFailure(writer.discard(), 'cleanup')
  }
}

// Where the stored guide was at the last lookup: its pointer is read with its records in one
// round trip, and WebKit's database runs each transaction after the write transaction of an
// import running beside it.
let lastRead: Pick<GuidePointer, 'store' | 'current'> | undefined

/** A channel's programmes in storing order (document order), unsorted; damaged records and chunks are left out. */
export async function getProgrammesForChannel(channelId: string): Promise<EpgProgramme[]> {
  const db = await database()
  // The guide the last lookup read, else the one the pointer alone names: a lookup that names the
  // store an import writes into waits behind its writes (one short transaction's), and tries again.
  let guide = lastRead ?? (await db.get(GUIDES, POINTER_KEY))
  while (guide) {
    // The pointer again with the records in one transaction: a switch lands wholly before or after.
    const tx = db.transaction([GUIDES, guide.store], 'readonly')
    const [pointer, records] = await Promise.all([
      tx.objectStore(GUIDES).get(POINTER_KEY),
      tx.objectStore(guide.store).index(BY_CHANNEL).getAll([guide.current, channelId]),
    ])
    if (pointer?.store === guide.store && pointer.current === guide.current) {
      lastRead = guide
      return programmesOf(channelId, chunksOf(channelId, records))
    }
    guide = pointer
  }
  return []
}

export async function getMeta(): Promise<EpgMeta | undefined> {
  const parsed = MetaRecord.safeParse(await (await database()).get(META, META_KEY))
  return parsed.success ? parsed.data : undefined
}

/** The meta record and the last failed update, read together. */
export async function getMetaAndFailure(): Promise<{ meta?: EpgMeta; failure?: GuideFailure }> {
  const tx = (await database()).transaction(META, 'readonly')
  const [meta, failure] = await Promise.all([tx.store.get(META_KEY), tx.store.get(FAILURE_KEY)])
  const parsedMeta = MetaRecord.safeParse(meta)
  const parsedFailure = FailureRecord.safeParse(failure)
  return {
    meta: parsedMeta.success ? parsedMeta.data : undefined,
    failure: parsedFailure.success ? parsedFailure.data : undefined,
  }
}

export async function putFailure(failure: GuideFailure | undefined): Promise<void> {
  const db = await database()
  await (failure ? db.put(META, failure, FAILURE_KEY) : db.delete(META, FAILURE_KEY))
}
