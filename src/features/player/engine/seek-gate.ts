// Seeks on a media element, held back while holds are on and while the element is still
// seeking: one seek at a time, and of those asked for meanwhile only the last is made. While a
// seek is held the element answers as it does between a seek and its end: it is seeking, and
// its position is the one wanted unless a seek of its own is under way (whose target is what
// the data must be loaded for, or that seek never ends). A seek of its own that has not ended
// after STUCK_SEEK_MS waits for data that does not come (WebKit's can wait for ever where the
// player dropped what it had buffered): the seek wanted since is made over it.
const STUCK_SEEK_MS = 1500

// The element's own properties, under the ones the gate puts on it.
const { prototype } = HTMLMediaElement

export interface SeekGate {
  /** Holds every seek until the returned release runs; holds may overlap. */
  hold(): () => void
  /** Whether a hold is on. */
  readonly holding: boolean
  /**
   * Runs `work` on the element as it is: its position and seeks pass straight through unless a
   * hold is on (a jump over a hole is what moves a seek stuck in it on).
   */
  asItIs(work: () => void): void
  /** Gives the element its own position and seeks back; returns the seek still held, if any. */
  remove(): number | undefined
}

/** Where the element itself stands, whatever a gate shows of it. */
export const ownPosition = (media: HTMLMediaElement): number => Reflect.get(prototype, 'currentTime', media) as number

const held = new WeakMap<HTMLMediaElement, () => number | undefined>()

/** The position last asked for on `media` and not yet made, if its seeks are gated. */
export const heldSeek = (media: HTMLMediaElement): number | undefined => held.get(media)?.()

/** Gates the seeks of `media`; `wanted` is a seek carried over from an earlier gate. */
export function gateSeeks(media: HTMLMediaElement, wanted?: number): SeekGate {
  let holds = 0
  let plain = false
  // When the element's seek under way began, and the wait for it to end.
  let seekSince = performance.now()
  let stuckTimer: ReturnType<typeof setTimeout> | undefined
  const time = () => ownPosition(media)
  const seeking = () => Reflect.get(prototype, 'seeking', media) as boolean
  const seekNow = (to: number) => {
    wanted = undefined
    seekSince = performance.now()
    Reflect.set(prototype, 'currentTime', to, media)
  }
  const next = () => {
    clearTimeout(stuckTimer)
    if (wanted === undefined || holds > 0) return
    const waited = performance.now() - seekSince
    if (plain || !seeking() || waited >= STUCK_SEEK_MS) seekNow(wanted)
    else stuckTimer = setTimeout(next, STUCK_SEEK_MS - waited)
  }
  const began = () => (seekSince = performance.now())

  Object.defineProperties(media, {
    currentTime: {
      configurable: true,
      get: () => (plain || seeking() ? time() : (wanted ?? time())),
      set: (to: number) => {
        wanted = to
        next()
      },
    },
    seeking: { configurable: true, get: () => (!plain && wanted !== undefined) || seeking() },
  })
  media.addEventListener('seeking', began)
  media.addEventListener('seeked', next)
  held.set(media, () => wanted)

  return {
    hold() {
      holds++
      let released = false
      return () => {
        if (released) return
        released = true
        holds--
        next()
      }
    },
    get holding() {
      return holds > 0
    },
    asItIs(work) {
      plain = true
      try {
        work()
      } finally {
        plain = false
      }
    },
    remove() {
      held.delete(media)
      media.removeEventListener('seeking', began)
      media.removeEventListener('seeked', next)
      clearTimeout(stuckTimer)
      delete (media as { currentTime?: number }).currentTime
      delete (media as { seeking?: boolean }).seeking
      return wanted
    },
  }
}
