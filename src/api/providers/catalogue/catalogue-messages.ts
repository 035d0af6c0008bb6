import type { BodyAddress } from '@shell/http'
import type { XtreamCredentials } from '@/domain/channel'
import type { ChannelPiece } from './channel-records'
import type { PackedTransfer } from './packed-channels'

// The words of a list's way from the provider to the page, each for one thing:
// - part: bytes of a body as one read or one message hands them on (see BODY_PART_BYTES);
// - stretch: text as it arrives, decoded from the parts read so far (see textStretches);
// - piece: the records one message hands the page, a task of its own there; channels go as a
//   ChannelPiece, one text with the spans of their values;
// - span: where one value lies in a text, its start and its end;
// - slice: the work one task does before it lets its thread go on to others (see
//   forEachInSlices), and the packed text one such task makes (see channelPacker).

/**
 * A provider reply as fetched: the address the shell holds its body at (read by the worker), its
 * bytes (decoded where they are read), or text from the hosted proxy.
 */
export type PlaylistBody =
  | { address: BodyAddress; contentType: string | null }
  | { bytes: Uint8Array; contentType: string | null }
  | { text: string }

/** The lists of an Xtream Codes account that are read in bulk. */
export type XtreamList = 'live' | 'vod' | 'series'

/** One reply to read and map: a whole M3U playlist, or one list of an Xtream Codes account. */
export type CatalogueJob =
  | { kind: 'm3u'; body: PlaylistBody }
  | { kind: 'xtream'; list: XtreamList; account: XtreamCredentials; groups: [string, string][]; body: PlaylistBody }

/**
 * What a job tells besides its records: an M3U playlist's guide address and why it is empty, and
 * for a list of channels the positions of its records in A–Z order (see alphabeticalSorter) and
 * each category's count in the order of first appearance (see categoryCounts).
 */
export interface CatalogueExtras {
  guideUrl?: string
  emptyReason?: string
  order?: Uint32Array
  categories?: [string, number][]
}

/**
 * How records other than channels (which go as ChannelPiece) travel to the page: as JSON text,
 * or cloned (see CatalogueReply). Chromium builds cloned records straight from the message,
 * where JSON first copies the text onto the page's heap and then builds every value from it.
 * Where records go cloned (Chromium), a playlist's bytes also go on to the page (see 'body').
 */
export type PieceForm = 'json' | 'cloned'

/**
 * The form for this engine, tested where the worker starts. Which form costs the page less is the
 * engine's cost, which no feature shows: Chromium builds cloned records and takes handed-over
 * bytes cheaply, while WebKit reads JSON text faster than clones and copies texts cheaply (see the
 * catalogue-stall benchmark). On this road the two differ in one capability, which picks the
 * form: Chromium hands a byte stream over to another thread (a transferred ReadableStream),
 * WebKit cannot.
 */
export function engineForm(): PieceForm {
  try {
    const stream = new ReadableStream()
    structuredClone(stream, { transfer: [stream] })
    return 'cloned'
  } catch {
    return 'json'
  }
}

export type CatalogueRequest = { id: number; job: CatalogueJob }

/**
 * Whether the worker passes a job's bytes on to the page as it reads them (see 'body'): where
 * records go cloned, for a playlist whose body waits at the shell's address. The page then
 * decodes them and cuts each piece's text itself, and works out the list's A–Z order itself as
 * well: the worker is the one that keeps the list waiting, the page's thread is mostly idle
 * meanwhile.
 */
export const passesBytes = (job: CatalogueJob, form: PieceForm): boolean =>
  form === 'cloned' && job.kind === 'm3u' && 'address' in job.body

/** How a job rejects when its body itself could not be read: `reason` is the read's own. */
export class BodyReadFailure {
  constructor(readonly reason: unknown) {}
}

/** From the page: stop packing the list of job `drop` (answered as packed: undefined). */
export type CataloguePackingDrop = { drop: number }

/**
 * The records come in pieces, each a task of its own on the page's thread, then the end; a list
 * of channels is then packed for the channel cache (undefined: the page packs it). A piece
 * travels as JSON text where the page asks so: the records hold text, finite numbers and
 * true/false only, and WebKit clones a hundred thousand objects between threads several times
 * slower than it writes and reads them as one text.
 */
export type CatalogueReply =
  | { id: number; kind: 'items'; json: string }
  | { id: number; kind: 'records'; items: unknown[] }
  | { id: number; kind: 'channels'; piece: ChannelPiece }
  // The next bytes of the body being read (undefined: its end), and a piece whose text lies at
  // `from` to `to` of those bytes' text.
  | { id: number; kind: 'body'; bytes: Uint8Array | undefined }
  | { id: number; kind: 'placed'; spans: Int32Array; from: number; to: number }
  | { id: number; kind: 'done'; extras: CatalogueExtras }
  | { id: number; kind: 'packed'; packed: PackedTransfer | undefined }
  // `unreadBody`: the body could not be read from its address (a failed request, not a bad list).
  | { id: number; kind: 'failed'; message: string; unreadBody?: boolean }
