import { z } from 'zod'
import { decodeBodyStream, decodeBodyText, decodeWholeBodyStream } from '@/api/providers/body-text'
import { readBodyAt } from '@/api/providers/http'
import { GROUP_SPAN, m3uEntryReader, NAME_SPAN, spanText } from '@/api/providers/m3u/m3u-parser'
import { LOGIN_REFUSED_MESSAGE, NOT_A_LIST_MESSAGE, parseJsonReply } from '@/api/providers/provider-values'
import { readChannel, readSeriesItem, readVodItem } from '@/api/providers/xtream/xtream-records'
import type { Channel } from '@/domain/channel'
import { groupNameOf } from '@/domain/channel-order'
import { alphabeticalSorter } from './alphabetical-order'
import { channelPiece, channelPieceBuilder, channelRecords, type ChannelPiece } from './channel-records'
import { channelPacker, packedTransfer, transferredBuffers, type PackedTransfer } from './packed-channels'
import {
  BodyReadFailure,
  type CatalogueExtras,
  type CatalogueJob,
  type CatalogueReply,
  type CatalogueRequest,
  type PieceForm,
  type PlaylistBody,
  passesBytes,
} from './catalogue-messages'
import { nextTask } from '@/lib/next-task'
import { textStretches } from '@/lib/text-stretches'
import { ignoreFailure } from '@/lib/ignore-failure'

// Records handed to the page at a time: each piece costs the page's thread about a millisecond in
// Chromium and several in WebKit, where a piece of 2,000 took up to a hundred.
export const ITEMS_PER_PIECE = 500
// Cloned pieces (see PieceForm) come larger: Chromium takes 2,000 cloned records in a few
// milliseconds.
export const CLONED_ITEMS_PER_PIECE = 2_000
// Channels go as one text each piece (see ChannelPiece): the page makes one object per channel.
export const CHANNELS_PER_PIECE = 2_000

// A panel that does not accept the account answers every action with user_info.auth = 0.
const RefusedLogin = z.object({ user_info: z.object({ auth: z.union([z.literal(0), z.literal('0')]) }) })

/**
 * The body as text, its bytes read from the shell's address where it was left there, decoded as
 * they stream in. The bytes go once decoded: a reply of a million entries is hundreds of
 * megabytes, and its mapping takes seconds. A failed read rejects with BodyReadFailure.
 */
async function readJobText(body: PlaylistBody): Promise<string> {
  if ('text' in body) return body.text
  try {
    if ('address' in body) return await decodeWholeBodyStream(await readBodyAt(body.address), body.contentType)
    return decodeBodyText(body.bytes, body.contentType)
  } catch (failure) {
    throw new BodyReadFailure(failure)
  }
}

/**
 * The body's text handed to `take` a stretch at a time: as it downloads where it waits at the
 * shell's address, else whole. An M3U playlist is read meanwhile, so that the download and the
 * reading overlap. The bytes read from the address go to `passOn` (see decodeBodyStream). A
 * failed read rejects with BodyReadFailure.
 */
async function streamJobText(
  body: PlaylistBody,
  take: (text: string) => void,
  passOn?: (bytes: Uint8Array | undefined) => void,
): Promise<void> {
  if (!('address' in body)) return take(await readJobText(body))
  try {
    await decodeBodyStream(await readBodyAt(body.address), body.contentType, take, passOn)
  } catch (failure) {
    throw new BodyReadFailure(failure)
  }
}

/** The parsed JSON reply of an Xtream Codes panel; a refused login throws. */
export function xtreamReply(text: string): unknown {
  const reply = parseJsonReply(text)
  if (RefusedLogin.safeParse(reply).success) throw new Error(LOGIN_REFUSED_MESSAGE)
  return reply
}

function xtreamReplyList(text: string): unknown[] {
  const reply = xtreamReply(text)
  if (!Array.isArray(reply)) throw new Error(NOT_A_LIST_MESSAGE)
  return reply
}

function* xtreamRecords(job: Extract<CatalogueJob, { kind: 'xtream' }>, entries: unknown[]): Generator<unknown> {
  const groups = new Map(job.groups)
  for (const entry of entries) {
    const item =
      job.list === 'live'
        ? readChannel(entry, job.account, groups)
        : job.list === 'vod'
          ? readVodItem(entry, job.account)
          : readSeriesItem(entry)
    if (item !== undefined) yield item
  }
}

export const listsChannels = (job: CatalogueJob) => job.kind === 'm3u' || job.list === 'live'

/**
 * A piece of a job's list: channels as a ChannelPiece, other records as they are. A piece of an
 * M3U playlist tells where its text lies in the playlist's text (see channelPieceBuilder).
 */
export type JobPiece = { channels: ChannelPiece; from?: number; to?: number } | { items: unknown[] }

/**
 * Reads and maps one reply, handing its records to `emit` a piece at a time (in the catalogue
 * worker); a list of channels also comes with its categories' counts, and with its A–Z order
 * unless its bytes are passed on. An M3U playlist's bytes read from the shell's address go to
 * `passOn` as they are read, before the pieces cut from them (see passesBytes). A body that could
 * not be read rejects with BodyReadFailure; an M3U playlist's reading never fails.
 */
export async function runCatalogueJob(
  job: CatalogueJob,
  emit: (piece: JobPiece) => void,
  itemsPerPiece = ITEMS_PER_PIECE,
  passOn?: (bytes: Uint8Array | undefined) => void,
): Promise<CatalogueExtras> {
  // Where the bytes go on, the page sorts the names itself.
  const names = passOn ? undefined : alphabeticalSorter()
  const counts = new Map<string, number>()
  const count = (name: () => string, group: string) => {
    names?.add(name())
    counts.set(group, (counts.get(group) ?? 0) + 1)
  }
  const withOrder = (extras: CatalogueExtras) => ({
    ...extras,
    ...(names ? { order: names.order() } : {}),
    categories: [...counts],
  })
  if (job.kind === 'xtream') {
    const text = await readJobText(job.body)
    const channels = job.list === 'live'
    const perPiece = channels ? CHANNELS_PER_PIECE : itemsPerPiece
    let piece: unknown[] = []
    const flush = () => {
      if (piece.length > 0) emit(channels ? { channels: channelPiece(piece as Channel[]) } : { items: piece })
      piece = []
    }
    for (const item of xtreamRecords(job, xtreamReplyList(text))) {
      if (channels) count(() => (item as Channel).name, groupNameOf(item as Channel))
      piece.push(item)
      if (piece.length >= perPiece) flush()
    }
    flush()
    return channels ? withOrder({}) : {}
  }
  // Each piece leaves as soon as it is read: the page takes it in while the rest still downloads.
  // Its text is cut from the playlist's own, its values found there, never copied one by one.
  const playlist = textStretches()
  const pieces = channelPieceBuilder(playlist.cut)
  const emitPiece = () => {
    const { piece, from, to } = pieces.take()
    emit({ channels: piece, from, to })
  }
  const reader = m3uEntryReader((source, spans, placed) => {
    count(() => spanText(source, spans, NAME_SPAN)!, groupNameOf({ group: spanText(source, spans, GROUP_SPAN) }))
    pieces.add(placed)
    if (pieces.count >= CHANNELS_PER_PIECE) emitPiece()
  })
  const started = performance.now()
  let busy = 0
  await streamJobText(
    job.body,
    (stretch) => {
      const from = performance.now()
      playlist.push(stretch)
      reader.read(stretch)
      // The names read so far are sorted while the rest downloads, so that the list's end leaves
      // little to sort; that costs more than one sort at the end, so only while the worker has
      // spent less than half the download reading (in the window it often reads flat out).
      if (busy < (from - started) / 2) names?.settle()
      busy += performance.now() - from
    },
    passOn,
  )
  const end = reader.end()
  if (pieces.count > 0) emitPiece()
  return withOrder(end)
}

// Channels packed between two yields: a few milliseconds.
const CHANNELS_PER_SLICE = 2_000

// The jobs whose lists are being packed; a drop takes a job out and its packing stops.
const packingNow = new Set<number>()

/** Stops the packing of job `id`'s list, where it is still being packed. */
export function dropPacking(id: number): void {
  packingNow.delete(id)
}

/**
 * A list of channels packed for the channel cache (see packed-channels) after its hand-over, from
 * its pieces as the page took them (the worker keeps its own copy of each piece's spans, which go
 * to the page): the page then only asks for the save. The worker keeps those pieces rather than
 * plain records, whose million objects kept alive would slow its collector. Each piece goes once
 * packed. Packed a slice at a time, so that a newer job or a drop goes first. Undefined where the
 * page must pack the list itself (a value holds the separator or a lone surrogate) or where it
 * was dropped.
 */
async function packForCache(
  id: number,
  pieces: ChannelPiece[],
  order?: Uint32Array,
): Promise<PackedTransfer | undefined> {
  const packer = channelPacker()
  const slices: string[] = []
  let count = 0
  let sliceEnd = CHANNELS_PER_SLICE
  try {
    for (let piece = pieces.shift(); piece !== undefined; piece = pieces.shift()) {
      if (count >= sliceEnd) {
        await nextTask()
        sliceEnd = count + CHANNELS_PER_SLICE
      }
      if (!packingNow.has(id)) return undefined
      for (const channel of channelRecords(piece)) {
        if (!packer.add(channel)) return undefined
        count += 1
      }
      slices.push(packer.take())
    }
    return packedTransfer(count, slices, order)
  } finally {
    packingNow.delete(id)
  }
}

// The most bytes of a body passed on in one message: the page decodes each message in a task of
// its own, and a read of many megabytes held its thread for some 50 ms.
export const BODY_PART_BYTES = 1 << 20

const textOf = (failure: unknown) => (failure instanceof Error ? failure.message : String(failure))

/** One request of the catalogue worker, its records in `form`, answered through `reply` (its buffers handed over). */
export async function answerCatalogueRequest(
  { id, job }: CatalogueRequest,
  form: PieceForm,
  reply: (message: CatalogueReply, transfer: Transferable[]) => void,
): Promise<void> {
  const pieces: ChannelPiece[] = []
  // The cache keeps the A–Z order beside the list, so that a restored list is not sorted again
  // (where the page sorts, it adds the order to the packed list itself).
  let order: Uint32Array | undefined
  // In Chromium a playlist's bytes go on to the page as they are read, handed over without a copy:
  // the page decodes them as this worker did and cuts each piece's text from them itself, where
  // sending the texts costs both threads a copy of every character. WebKit copies texts cheaply,
  // and there the page's own decoding made the next list's load stall longer.
  const bytesGoOn = passesBytes(job, form)
  const passOn = (bytes: Uint8Array | undefined) => {
    if (bytes === undefined) return reply({ id, kind: 'body', bytes }, [])
    for (let at = 0; at < bytes.byteLength; at += BODY_PART_BYTES) {
      const part = bytes.subarray(at, at + BODY_PART_BYTES)
      const own = part.byteLength === part.buffer.byteLength ? part : part.slice()
      reply({ id, kind: 'body', bytes: own }, [own.buffer])
    }
  }
  try {
    // Channels go as pieces in both engines: WebKit takes them in half the stall of JSON text, and
    // Chromium's young-generation collector no longer copies six objects per channel.
    const emit = (piece: JobPiece) => {
      if ('channels' in piece) {
        const { text, spans } = piece.channels
        pieces.push({ text, spans: spans.slice() })
        if (bytesGoOn && piece.from !== undefined && piece.to !== undefined)
          reply({ id, kind: 'placed', spans, from: piece.from, to: piece.to }, [spans.buffer])
        else reply({ id, kind: 'channels', piece: piece.channels }, [spans.buffer])
        return
      }
      const { items } = piece
      const json = form === 'json' ? JSON.stringify(items) : undefined
      reply(json === undefined ? { id, kind: 'records', items } : { id, kind: 'items', json }, [])
    }
    const perPiece = form === 'cloned' ? CLONED_ITEMS_PER_PIECE : ITEMS_PER_PIECE
    const extras = await runCatalogueJob(job, emit, perPiece, bytesGoOn ? passOn : undefined)
    order = extras.order?.slice()
    // Packed from here on: the page may drop it as soon as it has the list.
    if (listsChannels(job)) packingNow.add(id)
    reply({ id, kind: 'done', extras }, extras.order ? [extras.order.buffer] : [])
  } catch (failure) {
    if (failure instanceof BodyReadFailure)
      return reply({ id, kind: 'failed', message: textOf(failure.reason), unreadBody: true }, [])
    return reply({ id, kind: 'failed', message: textOf(failure) }, [])
  }
  if (!listsChannels(job)) return
  // A list the worker could not pack is packed by the page when it saves it.
  const packed = await ignoreFailure(packForCache(id, pieces, order), 'optional')
  reply({ id, kind: 'packed', packed }, packed ? transferredBuffers(packed) : [])
}
