import { afterEach, describe, expect, it, vi } from 'vitest'
import type { Channel } from '@/domain/channel'
import { sortChannelsFlat } from '@/domain/channel-order'
import { sortedOnce } from './list-memo'
import { packChannelsInSlices, packedChannels, packedFromTransfer } from './packed-channels'
import { channelRecords, plainChannel } from './channel-records'
import { parseM3u } from '@/api/providers/m3u/m3u-parser'
import { bodyTextDecoder } from '@/api/providers/body-text'
import {
  answerCatalogueRequest,
  BODY_PART_BYTES,
  CHANNELS_PER_PIECE,
  dropPacking,
  ITEMS_PER_PIECE,
} from './catalogue-jobs'
import type { CataloguePackingDrop, CatalogueReply, CatalogueRequest, PieceForm } from './catalogue-messages'

/** A worker that runs the real job and answers piece by piece, each piece a task of its own. */
class FakeWorker {
  static started: FakeWorker[] = []
  // The form the worker's engine takes records in.
  static form: PieceForm = 'json'
  readonly posted: { request: CatalogueRequest; transfer: Transferable[] }[] = []
  onmessage: ((event: MessageEvent<CatalogueReply>) => void) | null = null
  onerror: ((event: ErrorEvent) => void) | null = null
  constructor(
    readonly url: URL,
    readonly options: WorkerOptions,
  ) {
    FakeWorker.started.push(this)
  }
  postMessage(request: CatalogueRequest | CataloguePackingDrop, transfer: Transferable[] = []) {
    if ('drop' in request) return dropPacking(request.drop)
    this.posted.push({ request, transfer })
    void answerCatalogueRequest(request, FakeWorker.form, (reply) =>
      setTimeout(() => this.onmessage?.(new MessageEvent('message', { data: reply }))),
    )
  }
  terminate() {}
}

function playlist(entries: number): Uint8Array {
  const lines = ['#EXTM3U url-tvg="http://h/guide.xml"']
  for (let i = 0; i < entries; i++) lines.push(`#EXTINF:-1 group-title="G",Channel ${i}`, `http://h/${i}.ts`)
  return new TextEncoder().encode(lines.join('\n'))
}

afterEach(() => {
  FakeWorker.started = []
  FakeWorker.form = 'json'
})

describe('mapCatalogue', () => {
  // Channels come as pieces of text in every web view; other lists come cloned where the worker
  // takes that form (Chromium), as JSON text elsewhere.
  it.each([
    { engine: 'WebKit', form: 'json', movieForm: 'items' },
    { engine: 'Chromium', form: 'cloned', movieForm: 'records' },
  ] as const)(
    'reads a playlist in one worker ($engine), its bytes handed over, and joins the pieces in order',
    async ({ form, movieForm }) => {
      FakeWorker.form = form
      vi.stubGlobal('Worker', FakeWorker)
      vi.resetModules()
      const { mapCatalogue } = await import('./catalogue-client')
      const entries = CHANNELS_PER_PIECE * 2 + 3
      const bytes = playlist(entries)
      const pieces: number[] = []
      const forms: string[] = []
      const first = mapCatalogue<Channel>({ kind: 'm3u', body: { bytes, contentType: null } })
      const second = mapCatalogue<Channel>({ kind: 'm3u', body: { text: '#EXTM3U\n' } })
      const account = { server: 'http://h', username: 'u', password: 'p' }
      const movie = '[{"name":"M","stream_id":1,"category_id":"1","container_extension":"mp4"}]'
      const movies = mapCatalogue({ kind: 'xtream', list: 'vod', account, groups: [], body: { text: movie } })
      const [worker] = FakeWorker.started
      const receive = worker.onmessage!
      worker.onmessage = (event) => {
        const reply = event.data
        // The first job's pieces (the playlist of `entries`).
        if (reply.id === 0 && reply.kind === 'channels') pieces.push(channelRecords(reply.piece).length)
        if (reply.kind === 'items' || reply.kind === 'records' || reply.kind === 'channels') forms.push(reply.kind)
        receive(event)
      }

      const { items, extras } = await first
      expect(items).toHaveLength(entries)
      expect(items.every((channel, i) => channel.name === `Channel ${i}`)).toBe(true)
      expect(extras.guideUrl).toBe('http://h/guide.xml')
      // The A–Z order comes with the list, and the page takes it instead of sorting again.
      const sorted = sortChannelsFlat(items)
      expect([...extras.order!].map((at) => items[at])).toEqual(sorted)
      expect(sortedOnce(items)).toEqual(sorted)
      expect(extras.categories).toEqual([['G', entries]])
      expect(pieces).toEqual([CHANNELS_PER_PIECE, CHANNELS_PER_PIECE, 3])
      expect((await second).extras.emptyReason).toBeTruthy()
      expect((await movies).items).toMatchObject([{ name: 'M' }])
      expect(forms.toSorted()).toEqual(['channels', 'channels', 'channels', movieForm].toSorted())
      expect(FakeWorker.started).toHaveLength(1)
      expect(worker.options).toMatchObject({ type: 'module', name: 'catalogue' })
      expect(worker.posted[0].transfer).toEqual([bytes.buffer])
    },
  )

  it('cuts the pieces of a playlist read at an address from the bytes the worker passes on (Chromium)', async () => {
    FakeWorker.form = 'cloned'
    // Parts cut inside entries, inside lines and inside the bytes of one character.
    const text = ['#EXTM3U', '#EXTINF:-1 group-title="Новости",Первый канал', 'http://h/1.ts']
      .concat(
        Array.from({ length: CHANNELS_PER_PIECE + 5 }, (_, i) => [
          `#EXTINF:-1,Ch ${i} é`,
          '#EXTVLCOPT:x=y',
          `http://h/c${i}`,
        ]).flat(),
      )
      .join('\r\n')
    const bytes = new TextEncoder().encode(text)
    vi.stubGlobal('fetch', () => {
      let at = 0
      const body = new ReadableStream<Uint8Array>({
        pull(controller) {
          if (at >= bytes.length) return controller.close()
          const length = [1, 7, 4099, 65_536][at % 4]
          controller.enqueue(bytes.slice(at, at + length))
          at += length
        },
      })
      return Promise.resolve(new Response(body))
    })
    vi.stubGlobal('Worker', FakeWorker)
    vi.resetModules()
    const { mapCatalogue, takePackedChannels } = await import('./catalogue-client')
    const address = { body: 'http://127.0.0.1:1/body/1', rid: 1 }
    const { items, extras } = await mapCatalogue<Channel>({ kind: 'm3u', body: { address, contentType: null } })
    expect(items.map(plainChannel)).toEqual(parseM3u(text))
    // The page works out the A–Z order itself there, and the cache gets it with the packed list.
    const sorted = sortChannelsFlat(items)
    expect([...extras.order!].map((at) => items[at])).toEqual(sorted)
    expect(sortedOnce(items)).toEqual(sorted)
    expect(packedFromTransfer((await takePackedChannels(items))!).order).toEqual(extras.order)
  })

  // The worker packs from the texts it sent, or from the records where they went cloned.
  it.each([
    { engine: 'WebKit', form: 'json' },
    { engine: 'Chromium', form: 'cloned' },
  ] as const)(
    'packs a list of channels for the cache after its hand-over as the page would, handed out once ($engine)',
    async ({ form }) => {
      FakeWorker.form = form
      vi.stubGlobal('Worker', FakeWorker)
      vi.resetModules()
      const { mapCatalogue, takePackedChannels } = await import('./catalogue-client')
      const text = [
        '#EXTM3U',
        '#EXTINF:-1 tvg-id="a.1" tvg-logo="http://h/a.png" group-title="News",Ça 📺',
        'http://h/live/user/pass/1.ts',
        '#EXTINF:-1 catchup="default" catchup-days="3",B',
        'http://h/live/user/pass/2.ts',
        '#EXTINF:-1,C',
        'http://h/live/user/pass/3.ts',
        // Pieces enough for the packing to yield between them; shared starts run across pieces.
        ...Array.from({ length: CHANNELS_PER_PIECE * 2 + 1 }, (_, i) => [
          `#EXTINF:-1 tvg-id="c${i}" group-title="G${i % 3}",Channel ${i}`,
          `http://h/live/user/pass/${i}.ts`,
        ]).flat(),
      ].join('\n')
      const { items } = await mapCatalogue<Channel>({ kind: 'm3u', body: { text } })
      const packed = await takePackedChannels(items)
      const slices: string[] = []
      expect(await packChannelsInSlices(items, (slice) => slices.push(slice))).toBe(true)
      // With the A–Z order the list came with, for the cache to keep.
      const order = [...items.keys()].sort((a, b) => new Intl.Collator().compare(items[a].name, items[b].name) || a - b)
      expect(packedFromTransfer(packed!)).toEqual({
        ...packedChannels(items.length, slices),
        order: new Uint32Array(order),
      })
      expect(takePackedChannels(items)).toBeUndefined()

      // Text UTF-8 cannot carry exactly, and lists that are no channels, are left to the page.
      const lone = await mapCatalogue<Channel>({
        kind: 'm3u',
        body: { text: '#EXTM3U\n#EXTINF:-1,A\uD800\nhttp://h/1' },
      })
      await expect(takePackedChannels(lone.items)).resolves.toBeUndefined()
      const account = { server: 'http://h', username: 'u', password: 'p' }
      const movies = await mapCatalogue({ kind: 'xtream', list: 'vod', account, groups: [], body: { text: '[]' } })
      expect(takePackedChannels(movies.items)).toBeUndefined()
    },
  )

  it('stops packing a list whose save was overtaken, and still packs the next list whole', async () => {
    const entries = ITEMS_PER_PIECE * 8 + 1
    const replies: CatalogueReply[] = []
    const answer = (id: number) =>
      answerCatalogueRequest(
        { id, job: { kind: 'm3u', body: { bytes: playlist(entries), contentType: null } } },
        'json',
        (reply) => {
          replies.push(reply)
          // The page drops the first list as soon as it has it.
          if (reply.kind === 'done' && id === 1) dropPacking(1)
        },
      )
    await Promise.all([answer(1), answer(2)])
    const packedOf = (id: number) => replies.find((reply) => reply.id === id && reply.kind === 'packed')
    expect(packedOf(1)).toEqual({ id: 1, kind: 'packed', packed: undefined })
    expect(packedOf(2)).toMatchObject({ packed: { count: entries } })

    // The page asks for the drop by the list the job gave.
    vi.stubGlobal('Worker', FakeWorker)
    vi.resetModules()
    const { mapCatalogue, dropPackedChannels, takePackedChannels } = await import('./catalogue-client')
    const { items } = await mapCatalogue<Channel>({
      kind: 'm3u',
      body: { bytes: playlist(entries), contentType: null },
    })
    const dropped = vi.spyOn(FakeWorker.prototype, 'postMessage')
    dropPackedChannels(items)
    expect(dropped).toHaveBeenCalledWith({ drop: 0 })
    await takePackedChannels(items)
  })

  it('reads a playlist at an address while it downloads; a body that breaks off fails as an unread body', async () => {
    const lines = (from: number, to: number) =>
      Array.from({ length: to - from }, (_, i) => `#EXTINF:-1,Channel ${from + i}\nhttp://h/${from + i}.ts\n`).join('')
    // The first part ends inside an entry; the rest waits until the test lets it go.
    const first = `#EXTM3U\n${lines(0, CHANNELS_PER_PIECE)}#EXTINF:-1,Chan`
    let release!: (rest: string | Error) => void
    vi.stubGlobal('fetch', (address: string) => {
      // The host tells nothing of why a body broke off.
      if (address.endsWith('/failure')) return Promise.resolve(new Response(null, { status: 404 }))
      const rest = new Promise<string | Error>((resolve) => (release = resolve))
      const body = new ReadableStream<Uint8Array>({
        start: (controller) => controller.enqueue(new TextEncoder().encode(first)),
        async pull(controller) {
          const text = await rest
          if (text instanceof Error) return controller.error(text)
          controller.enqueue(new TextEncoder().encode(text))
          controller.close()
        },
      })
      return Promise.resolve(new Response(body))
    })
    const answer = () => {
      const replies: CatalogueReply[] = []
      const address = { body: 'http://127.0.0.1:1/body/1', rid: 1 }
      const job = { kind: 'm3u', body: { address, contentType: null } } as const
      const request = { id: 1, job } as const
      return { replies, answered: answerCatalogueRequest(request, 'cloned', (reply) => replies.push(reply)) }
    }

    const whole = answer()
    // The bytes go on before the first piece, which the page cuts from their text.
    await expect.poll(() => whole.replies.map((reply) => reply.kind)).toEqual(['body', 'placed'])
    release(
      `nel ${CHANNELS_PER_PIECE}\nhttp://h/${CHANNELS_PER_PIECE}.ts\n${lines(CHANNELS_PER_PIECE + 1, CHANNELS_PER_PIECE + 3)}`,
    )
    await whole.answered
    const decoder = bodyTextDecoder(null)
    let text = ''
    const items = whole.replies.flatMap((reply) => {
      if (reply.kind === 'body') text += reply.bytes ? decoder.push(reply.bytes) : decoder.end()
      if (reply.kind !== 'placed') return []
      return channelRecords({ text: text.slice(reply.from, reply.to), spans: reply.spans })
    })
    expect(items.map((channel) => channel.name)).toEqual(
      Array.from({ length: CHANNELS_PER_PIECE + 3 }, (_, i) => `Channel ${i}`),
    )
    expect(whole.replies.find((reply) => reply.kind === 'done')).toMatchObject({
      extras: { categories: [['Uncategorized', CHANNELS_PER_PIECE + 3]] },
    })

    const broken = answer()
    await expect.poll(() => broken.replies.length).toBe(2)
    release(new Error('connection reset'))
    await broken.answered
    expect(broken.replies.at(-1)).toMatchObject({ kind: 'failed', unreadBody: true })
  })

  it('passes a large read of a body on in parts the page decodes a task each', async () => {
    const bytes = playlist(60_000)
    expect(bytes.length).toBeGreaterThan(2 * BODY_PART_BYTES)
    vi.stubGlobal('fetch', () => Promise.resolve(new Response(bytes.slice())))
    const replies: CatalogueReply[] = []
    const address = { body: 'http://127.0.0.1:1/body/1', rid: 1 }
    const request = { id: 1, job: { kind: 'm3u', body: { address, contentType: null } } } as const
    await answerCatalogueRequest(request, 'cloned', (reply) => replies.push(reply))
    const parts = replies.flatMap((reply) => (reply.kind === 'body' && reply.bytes ? [reply.bytes] : []))
    expect(Math.max(...parts.map((part) => part.length))).toBeLessThanOrEqual(BODY_PART_BYTES)
    expect(Buffer.concat(parts).equals(bytes)).toBe(true)
  })

  it("stops waiting for a cancelled load and rejects with the worker's failure", async () => {
    vi.stubGlobal('Worker', FakeWorker)
    vi.resetModules()
    const { mapCatalogue } = await import('./catalogue-client')
    const account = { server: 'http://h', username: 'u', password: 'p' }
    const cancel = new AbortController()
    const cancelled = mapCatalogue({ kind: 'm3u', body: { text: '#EXTM3U\n' } }, cancel.signal)
    cancel.abort(new Error('newer load'))
    await expect(cancelled).rejects.toThrow('newer load')
    const refused = mapCatalogue({
      kind: 'xtream',
      list: 'live',
      account,
      groups: [],
      body: { text: '{"user_info":{"auth":0}}' },
    })
    await expect(refused).rejects.toThrow(/refused|login|account/i)
  })
})
