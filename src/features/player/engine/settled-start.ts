import Hls, {
  Events,
  PlaylistLevelType,
  type BufferCodecsData,
  type FragBufferedData,
  type LevelSwitchedData,
} from 'hls.js'
import { webKitMediaStack } from './media-stack'
import { keepPauses } from './pause-keeper'
import { gateSeeks, ownPosition, type SeekGate } from './seek-gate'

// WebKit's GStreamer pipeline deadlocks its web process when a seek's flush meets the video
// sink holding its first picture (the first after the pipeline is built, or after a change of
// picture size): the sink's thread waits there for the main thread to take the picture's size,
// and the main thread, pushing the flush, waits for the sink. The pipeline builds after every
// attach, and again for each new init segment (a second SourceBuffer's first data, a quality or
// sound track switch). hls.js seeks from several places (the start position, gap jumps, a
// switch's nudge), and so does the page. So from the attach, or from a new init segment, the
// element takes no seek until the fragments of the streams declared were buffered, the element
// shows the size of its first picture where it has one to show, and the pipeline has had time
// to settle; then the last seek wanted. The same holds from a switch to a level of another
// picture size until the element shows it. The page sees little of the pipeline's building, so
// the wait is also a time: at least SETTLE_MS, and the web process's main thread answering on
// time for QUIET_MS, since a busy page delays the building past any fixed time. A picture that
// never comes holds seeks for FRAME_WAIT_MS at most. Seeks go one at a time as well (the gate's
// own rule): a seek made while another one flushes waits for its end.
const SETTLE_MS = 1000
const QUIET_MS = 500
const FRAME_WAIT_MS = 5000
const TICK_MS = 50
const LATE_MS = 50

const gates = new WeakMap<HTMLMediaElement, SeekGate>()

const { gapController: GapController } = Hls.DefaultConfig

/**
 * A gap is jumped only once seeks are let through (jumps held back would count as failures),
 * and on the element as it is: a seek stuck in a hole must not wait for itself.
 */
class SettledStartGapController extends GapController! {
  tick(): void {
    const media = (this as unknown as { media: HTMLMediaElement | null }).media
    const gate = media && gates.get(media)
    if (!gate) super.tick()
    else if (!gate.holding) gate.asItIs(() => super.tick())
  }
}

/**
 * Calls `done` once at least `minimum` ms have passed, the last QUIET_MS ran without a stall,
 * and `ready()` says so.
 */
function afterQuietTime(minimum: number, ready: () => boolean, done: () => void): () => void {
  const start = performance.now()
  let quietSince = start
  let last = start
  let timer = setTimeout(function tick() {
    const now = performance.now()
    if (now - last > TICK_MS + LATE_MS) quietSince = now
    last = now
    if (now - start >= minimum && now - quietSince >= QUIET_MS && ready()) done()
    else timer = setTimeout(tick, TICK_MS)
  }, TICK_MS)
  return () => clearTimeout(timer)
}

const declaredTypes = ({ video, audio, audiovideo }: BufferCodecsData) =>
  [video, audio, audiovideo].flatMap((track) => (track ? [track.id] : []))

/** Whether the element has data where it stands, so that its pipeline can preroll a picture. */
function dataWhereItStands(media: HTMLMediaElement): boolean {
  const time = ownPosition(media)
  const { buffered } = media
  for (let range = 0; range < buffered.length; range++)
    if (buffered.start(range) <= time && time < buffered.end(range)) return true
  return false
}

function holdSeeksWhileSettling(hls: Hls) {
  // A seek still held when hls.js lets the element go for a moment (a recovery, a reload) is
  // made once it is back.
  let carried: number | undefined
  hls.on(Events.MEDIA_ATTACHED, (_, { media }) => {
    // The player's element is a video's; a picture's size is read from it.
    const video = media as HTMLVideoElement
    const gate = gateSeeks(media, carried)
    const letPausesGo = keepPauses(media)
    carried = undefined
    gates.set(media, gate)
    // The fragment types whose first data the pipeline is building for.
    const building = new Set<string>([PlaylistLevelType.MAIN])
    // Since when a picture (of a new size) is awaited, if one is.
    let pictureSince: number | undefined
    let release: (() => void) | undefined = gate.hold()
    let cancel = () => {}
    const pictureDue = () => pictureSince !== undefined && performance.now() - pictureSince < FRAME_WAIT_MS
    // Where the element has no data, its first picture comes with the seek that the opening
    // makes: the next ones wait for that picture.
    let untilPicture: (() => void) | undefined
    let pictureTimer: ReturnType<typeof setTimeout> | undefined
    const pictureCame = () => {
      clearTimeout(pictureTimer)
      untilPicture?.()
      untilPicture = undefined
    }
    const open = () => {
      release?.()
      release = undefined
      if (!pictureDue() || !media.seeking || untilPicture) return
      untilPicture = gate.hold()
      pictureTimer = setTimeout(pictureCame, FRAME_WAIT_MS - (performance.now() - pictureSince!))
    }
    const settle = () => {
      cancel()
      release ??= gate.hold()
      if (building.size > 0) return
      cancel = afterQuietTime(SETTLE_MS, () => !pictureDue() || !dataWhereItStands(media), open)
    }
    const awaitPicture = () => (pictureSince = performance.now())
    const declared = (_: Events.BUFFER_CODECS, data: BufferCodecsData) => {
      const types = declaredTypes(data)
      for (const type of types) building.add(type)
      if ((data.video || data.audiovideo) && video.videoWidth === 0) awaitPicture()
      settle()
    }
    const buffered = (_: Events.FRAG_BUFFERED, { frag }: FragBufferedData) => {
      if (building.delete(frag.type) && building.size === 0) settle()
    }
    const switched = (_: Events.LEVEL_SWITCHED, { level }: LevelSwitchedData) => {
      const { width, height } = hls.levels[level] ?? {}
      if (!width || !height || video.videoWidth === 0) return
      if (width === video.videoWidth && height === video.videoHeight) return
      awaitPicture()
      settle()
    }
    const resized = () => {
      if (video.videoWidth === 0) return
      pictureSince = undefined
      pictureCame()
    }
    const detaching = () => {
      hls.off(Events.BUFFER_CODECS, declared)
      hls.off(Events.FRAG_BUFFERED, buffered)
      hls.off(Events.LEVEL_SWITCHED, switched)
      media.removeEventListener('resize', resized)
      cancel()
      clearTimeout(pictureTimer)
      gates.delete(media)
      letPausesGo()
      carried = gate.remove()
    }
    hls.on(Events.BUFFER_CODECS, declared)
    hls.on(Events.FRAG_BUFFERED, buffered)
    hls.on(Events.LEVEL_SWITCHED, switched)
    media.addEventListener('resize', resized)
    hls.once(Events.MEDIA_DETACHING, detaching)
  })
}

/** Only WebKit's media stack needs this; Chromium's takes a seek at any time. */
const needsSettledStart = webKitMediaStack

export const settledStartConfig = needsSettledStart ? { gapController: SettledStartGapController } : {}

export function settleStart(hls: Hls): void {
  if (needsSettledStart) holdSeeksWhileSettling(hls)
}
