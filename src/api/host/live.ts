import { z } from 'zod'
import { invokeChecked, listenChecked } from './checked'

const Variant = z.object({ height: z.number(), bitrate: z.number() })

const Opened = z.discriminatedUnion('kind', [
  z.object({ kind: z.literal('relay'), address: z.string(), variants: z.array(Variant), chosen: z.number() }),
  z.object({ kind: z.literal('player'), variants: z.array(Variant), chosen: z.number() }),
  z.object({ kind: z.literal('failed'), status: z.number(), reason: z.string() }),
])

export type OpenedStream = z.infer<typeof Opened>

const LevelSwitched = z.object({ address: z.string(), level: z.number() })

/**
 * The host's live relay: a live HLS channel as one endless MPEG-TS answer from 127.0.0.1 that
 * the media element plays by its address ("relay"); a stream it does not relay (a finished
 * list, fMP4, encrypted segments, separate audio) is left to the page's player ("player").
 */
export const liveHost = {
  /**
   * With a `variant`, that variant stays; without, "Auto" starts at the master's first (for a `small` picture its
   * smallest of 360 lines or more, which it then never passes) and follows the line.
   */
  open: (url: string, variant?: number, small = false) =>
    invokeChecked('open_live_stream', { url, variant, small }, Opened),
  close: (address: string) => invokeChecked('close_live_stream', { address }, z.null()),
  /** "Auto" moved the stream at `address` to variant `level`, about when its picture shows. */
  onLevelSwitched: (handler: (event: z.infer<typeof LevelSwitched>) => void) =>
    listenChecked('live-level-switched', LevelSwitched, handler),
}
