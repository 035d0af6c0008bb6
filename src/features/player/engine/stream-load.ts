import type { Dispatch, SetStateAction } from 'react'
import type { MediaPlaylist } from 'hls.js'
import { getErrorMessage } from '@/lib/errors'
import { log } from '@/lib/log'
import type { LevelInfo } from '../seek-bar/track-options'
import {
  computeRetryDelayMs,
  finalErrorMessage,
  type FatalError,
  isRetryable,
  MAX_RETRIES,
  reconnectingMessage,
} from './retry-ladder'

export interface TrackPart {
  /** Whether the stream is live: its controls show no length, whatever the element says. */
  live: boolean
  levels: LevelInfo[]
  currentLevel: number
  audioTracks: MediaPlaylist[]
  audioTrack: number
  subtitleTracks: MediaPlaylist[]
  subtitleTrack: number
}

export interface StatusTexts {
  loadingMessage: string | null
  errorMessage: string | null
  /** Waiting out the reconnection ladder's pause before its next attempt. */
  retrying: boolean
}

export type LoadStatus = TrackPart & StatusTexts

/** How the user's track choices reach the route playing the stream. */
export interface TrackControls {
  setLevel: (index: number) => void
  setAudioTrack: (id: number) => void
  setSubtitleTrack: (id: number) => void
}

// The reason of a refused start, as text: the console shows a DOMException as "{}".
function refusalText(error: unknown): string {
  const name = error instanceof Error || error instanceof DOMException ? error.name : ''
  return name ? `${name}: ${getErrorMessage(error)}` : getErrorMessage(error)
}

const unchanged = (status: LoadStatus, part: Partial<TrackPart>) =>
  (Object.keys(part) as (keyof TrackPart)[]).every((key) => status[key] === part[key])

/**
 * One run of the engine for one address on one element: what every route shares. It writes the
 * status, climbs the retry ladder, and at `stop` undoes what the route set up.
 */
export class StreamLoad {
  cancelled = false
  /** What the route playing now lets the user choose; nothing once the load has stopped. */
  controls: Partial<TrackControls> = {}
  private retries = 0
  private started = false
  // Whether the user paused the stream: a reload then leaves it paused. The element's own state
  // cannot say, as a reload resets it.
  private pausedByUser = false
  private readonly onPlay = () => (this.pausedByUser = false)
  private readonly onPause = () => (this.pausedByUser = !this.video.ended)
  private retryTimer?: ReturnType<typeof setTimeout>
  private readonly stops: (() => void)[] = []

  constructor(
    readonly video: HTMLVideoElement,
    private readonly setStatus: Dispatch<SetStateAction<LoadStatus>>,
    /** A multiview tile: it never needs more picture than its own size. */
    readonly tile: boolean,
    /** The resume position in seconds, if any. */
    readonly resumeAt?: number,
  ) {
    video.addEventListener('play', this.onPlay)
    video.addEventListener('pause', this.onPause)
  }

  /**
   * The stream has started: play it, and the ladder starts over. A listener, so one function.
   * After a reload it plays unless the user paused it: a pause stays a pause.
   */
  readonly succeed = (): void => {
    if (!this.started) this.play()
    else this.playOnUnlessPaused()
    this.started = true
    this.retries = 0
    this.texts(null, null)
  }

  /**
   * After the element was given its source anew (a reload, a recovered media error): plays on
   * unless the user paused. The element has no `autoplay`, which would play again over a pause.
   */
  playOnUnlessPaused(): void {
    if (!this.pausedByUser) this.play()
  }

  private play() {
    this.video.play().catch((error: unknown) => log.error('Auto-play failed:', refusalText(error)))
  }

  /** Playback failed for good: the status shows why. */
  fail(message: string): void {
    this.texts(null, message)
  }

  /** Mirrors the stream's tracks into the status; a part that changes nothing renders nothing. */
  show(part: Partial<TrackPart>): void {
    this.setStatus((status) => (unchanged(status, part) ? status : { ...status, ...part }))
  }

  /** The level playing now, as the quality menu marks it. */
  showLevel(index: number): void {
    this.show({ currentLevel: index })
  }

  /**
   * The retry ladder for one failure: after the wait of its attempt `again` runs, unless the load
   * has ended meanwhile; once no attempt is left, or none mends the error, `giveUp` runs before
   * the final text.
   */
  retry(error: FatalError, again: (attempt: number) => void, giveUp: () => void): void {
    // One wait at a time: a second failure while waiting is the same outage.
    if (this.retryTimer !== undefined) return
    if (isRetryable(error) && this.retries < MAX_RETRIES) {
      const attempt = this.retries++
      this.texts(reconnectingMessage(attempt), null, true)
      this.retryTimer = setTimeout(() => {
        this.retryTimer = undefined
        if (!this.cancelled) again(attempt)
      }, computeRetryDelayMs(attempt))
      return
    }
    giveUp()
    this.fail(finalErrorMessage(error))
  }

  /** Runs at `stop`, after what was registered before it. */
  onStop(undo: () => void): void {
    this.stops.push(undo)
  }

  stop(): void {
    this.cancelled = true
    clearTimeout(this.retryTimer)
    this.controls = {}
    this.video.removeEventListener('play', this.onPlay)
    this.video.removeEventListener('pause', this.onPause)
    for (const undo of this.stops) undo()
  }

  private texts(loadingMessage: string | null, errorMessage: string | null, retrying = false) {
    this.setStatus((status) => ({ ...status, loadingMessage, errorMessage, retrying }))
  }
}
