import Hls, { Events, PlaylistLevelType, type FragBufferedData } from 'hls.js'
import { webKitMediaStack } from './media-stack'

// WebKit's GStreamer pipeline can deadlock its web process when a seek flushes it while it is
// building its decoders and sinks for the first appended data: the flush waits on a stream
// whose thread waits on the main thread. hls.js seeks early from several places (the start
// position, the live edge, gap jumps), and so may the page; a seek made at once after the first
// append hung most starts on an idle machine. So the element takes none of those seeks until
// the pipeline has had time to settle, then the last one wanted. The page sees nothing of the
// pipeline's building, so the wait is a time: at least SETTLE_MS after the first main
// fragment, and the web process's main thread (which hands the pipeline its samples) answering
// on time for QUIET_MS, since a busy page delays the building past any fixed time.
const SETTLE_MS = 1000
const QUIET_MS = 500
const TICK_MS = 50
const LATE_MS = 50

const currentTime = Object.getOwnPropertyDescriptor(HTMLMediaElement.prototype, 'currentTime')!

interface Gate {
  wanted?: number
}

const gates = new WeakMap<HTMLMediaElement, Gate>()

function closeGate(media: HTMLMediaElement): Gate {
  const gate: Gate = {}
  gates.set(media, gate)
  Object.defineProperty(media, 'currentTime', {
    configurable: true,
    get: () => currentTime.get!.call(media) as number,
    set: (time: number) => {
      gate.wanted = time
    },
  })
  return gate
}

/** Lets seeks through again; `apply` makes the last seek held back now. */
function openGate(media: HTMLMediaElement, gate: Gate, apply: boolean) {
  if (gates.get(media) !== gate) return
  gates.delete(media)
  delete (media as { currentTime?: number }).currentTime
  if (apply && gate.wanted !== undefined) media.currentTime = gate.wanted
}

const { gapController: GapController } = Hls.DefaultConfig

/** A start gap is jumped once seeks are let through; jumps held back would count as failures. */
class SettledStartGapController extends GapController! {
  tick(): void {
    const media = (this as unknown as { media: HTMLMediaElement | null }).media
    if (media && gates.has(media)) return
    super.tick()
  }
}

/** Calls `done` once at least `minimum` ms have passed and the last QUIET_MS ran without a stall. */
function afterQuietTime(minimum: number, done: () => void): () => void {
  const start = performance.now()
  let quietSince = start
  let last = start
  let timer = setTimeout(function tick() {
    const now = performance.now()
    if (now - last > TICK_MS + LATE_MS) quietSince = now
    last = now
    if (now - start >= minimum && now - quietSince >= QUIET_MS) done()
    else timer = setTimeout(tick, TICK_MS)
  }, TICK_MS)
  return () => clearTimeout(timer)
}

function holdSeeksWhileSettling(hls: Hls) {
  hls.on(Events.MEDIA_ATTACHED, (_, { media }) => {
    const gate = closeGate(media)
    let cancel = () => {}
    const firstAppend = (_: Events.FRAG_BUFFERED, { frag }: FragBufferedData) => {
      if (frag.type !== PlaylistLevelType.MAIN) return
      hls.off(Events.FRAG_BUFFERED, firstAppend)
      cancel = afterQuietTime(SETTLE_MS, () => openGate(media, gate, true))
    }
    const detaching = () => {
      hls.off(Events.FRAG_BUFFERED, firstAppend)
      cancel()
      openGate(media, gate, false)
    }
    hls.on(Events.FRAG_BUFFERED, firstAppend)
    hls.once(Events.MEDIA_DETACHING, detaching)
  })
}

/** Only WebKit's media stack needs this; Chromium's takes a seek at any time. */
const needsSettledStart = webKitMediaStack

export const settledStartConfig = needsSettledStart ? { gapController: SettledStartGapController } : {}

export function settleStart(hls: Hls): void {
  if (needsSettledStart) holdSeeksWhileSettling(hls)
}
