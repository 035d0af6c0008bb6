import { useCallback, useEffect, useRef, useState, type RefObject } from 'react'
import type Hls from 'hls.js'
import type { ErrorData, MediaPlaylist } from 'hls.js'
import { STALKER_URL_PREFIX } from '@/api/providers/stalker/stalker-urls'
import { getErrorMessage } from '@/lib/errors'
import { nextTask } from '@/lib/next-task'
import { isHlsUrl } from '../engine/classify'
import { closeRelay, openRelay, relaysLive, watchRelayLevel } from '../engine/live-relay'
import { installMediaKeys, releaseMediaKeys, writeNowPlaying } from '../engine/media-session'
import { detachStream } from '../engine/detach-stream'
import { playbackFailedMessage } from '../engine/element-error'
import {
  computeRetryDelayMs,
  finalErrorMessage,
  type FatalError,
  isRetryable,
  LOADING_MESSAGE,
  MAX_RETRIES,
  MEDIA_ERROR,
  NETWORK_ERROR,
  PROGRESS_REPORT_INTERVAL_MS,
  reconnectingMessage,
} from '../engine/retry-ladder'
import type { LevelInfo } from '../seek-bar/track-options'
import { heldStreamStart } from '../engine/stream-hold'

export type ProgressCallback = (currentTime: number, duration: number) => void

interface TrackPart {
  /** Whether the stream is live: its controls show no length, whatever the element says. */
  live: boolean
  levels: LevelInfo[]
  currentLevel: number
  audioTracks: MediaPlaylist[]
  audioTrack: number
  subtitleTracks: MediaPlaylist[]
  subtitleTrack: number
}

interface StatusTexts {
  loadingMessage: string | null
  errorMessage: string | null
  /** Waiting out the reconnection ladder's pause before its next attempt. */
  retrying: boolean
}

export interface PlaybackStatus extends TrackPart, StatusTexts {
  setLevel: (index: number) => void
  setAudioTrack: (id: number) => void
  setSubtitleTrack: (id: number) => void
}

export const EMPTY_STATUS: TrackPart = {
  live: false,
  levels: [],
  currentLevel: -1,
  audioTracks: [],
  audioTrack: -1,
  subtitleTracks: [],
  subtitleTrack: -1,
}

const IDLE: TrackPart & StatusTexts = { ...EMPTY_STATUS, loadingMessage: null, errorMessage: null, retrying: false }

const loadRuntime = () => import('../engine/hls-runtime')

/** Fetches and evaluates hls.js ahead of the first stream, where the page plays it at all. */
export const preloadHlsRuntime = (): void => {
  if (!relaysLive) void loadRuntime()
}

// How near the resume position a seek must end to count as the resume seek having landed.
const RESUME_LANDED_SECONDS = 2

interface Load {
  cancelled: boolean
  retryTimer?: ReturnType<typeof setTimeout>
  /** The relay's level choice: opens the stream anew with that variant. */
  chooseVariant?: (index: number) => void
}

// A relayed stream that fails or ends is a network failure of the stream: the ladder reopens it.
const relayOpenFailed = (status: number): FatalError => ({
  type: NETWORK_ERROR,
  details: 'manifestLoadError',
  response: { code: status },
})
const RELAY_STREAM_FAILED: FatalError = { type: NETWORK_ERROR, details: 'fragLoadError' }

// The reason of a refused start, as text: the console shows a DOMException as "{}".
function refusalText(error: unknown): string {
  const name = error instanceof Error || error instanceof DOMException ? error.name : ''
  return name ? `${name}: ${getErrorMessage(error)}` : getErrorMessage(error)
}

/**
 * The one playback engine: HLS through hls.js, anything else through the element itself, with
 * the reconnection ladder, resume seek, position reports and the media keys.
 */
export function useHlsPlayer(
  videoRef: RefObject<HTMLVideoElement | null>,
  activeChannelUrl: string,
  activeChannelName: string,
  onNext: () => void,
  onPrevious: () => void,
  channelLogo?: string,
  startAt?: number,
  onProgress?: ProgressCallback,
  enableMediaSession = true,
  tile = false,
  replayRequest = 0,
): PlaybackStatus {
  const [status, setStatus] = useState(IDLE)
  // A new request for the item playing now starts it anew once it stopped with its error, or
  // while it waits to reconnect (the user asks for it now, not after the ladder's pause).
  const [replays, setReplays] = useState({ request: replayRequest, starts: 0 })
  if (replays.request !== replayRequest) {
    const stopped = status.errorMessage !== null || status.retrying
    setReplays({ request: replayRequest, starts: replays.starts + (stopped ? 1 : 0) })
  }
  const hlsRef = useRef<Hls | null>(null)
  const loadRef = useRef<Load | null>(null)
  const retries = useRef(0)
  const fresh = useRef({ startAt, onProgress, enableMediaSession })
  useEffect(() => {
    fresh.current = { startAt, onProgress, enableMediaSession }
  })
  const [identity] = useState(() => ({}))

  useEffect(() => {
    const video = videoRef.current
    if (!video || !activeChannelUrl) {
      setStatus((s) => ({ ...s, loadingMessage: null, errorMessage: null }))
      return
    }
    const load: Load = { cancelled: false }
    loadRef.current = load
    // Bound now: the reports of this item, the last one included, go where this item's go.
    const { onProgress: report, startAt: resumeAt } = fresh.current
    retries.current = 0
    setStatus({ ...IDLE, loadingMessage: LOADING_MESSAGE })
    detachStream(video)

    const texts = (loadingMessage: string | null, errorMessage: string | null, retrying = false) =>
      setStatus((s) => ({ ...s, loadingMessage, errorMessage, retrying }))
    const succeed = () => {
      video.play().catch((error: unknown) => console.error('Auto-play failed:', refusalText(error)))
      retries.current = 0
      texts(null, null)
    }

    // No report before the resume position has landed: the position until then is the start
    // of the stream, and a report of it would forget the stored one.
    const resumes = resumeAt !== undefined && resumeAt > 0
    let landed = !resumes
    let lastReport = 0
    const onTimeUpdate = () => {
      if (!landed) return
      const now = Date.now()
      if (lastReport !== 0 && now - lastReport < PROGRESS_REPORT_INTERVAL_MS) return
      lastReport = now
      report?.(video.currentTime, video.duration)
    }
    let seekDone = false
    const resumeSeek = () => {
      // A duration can be announced before the element can seek; such a seek may be lost.
      if (seekDone || video.readyState < HTMLMediaElement.HAVE_METADATA || !Number.isFinite(video.duration)) return
      seekDone = true
      if (resumes && resumeAt < video.duration) video.currentTime = resumeAt
      else landed = true
    }
    const onSeeked = () => {
      if (seekDone && resumes && Math.abs(video.currentTime - resumeAt) < RESUME_LANDED_SECONDS) landed = true
    }
    const onElementError = () => texts(null, playbackFailedMessage(video.error))
    video.addEventListener('timeupdate', onTimeUpdate)
    video.addEventListener('durationchange', resumeSeek)
    video.addEventListener('loadedmetadata', resumeSeek)
    video.addEventListener('seeked', onSeeked)

    const startPlain = (url: string) => {
      video.addEventListener('loadedmetadata', succeed)
      video.addEventListener('error', onElementError)
      video.src = url
    }

    // The retry ladder: `retry` runs after the wait of its attempt, `stop` before the final text.
    const ladder = (error: FatalError, retry: (attempt: number) => void, stop: () => void) => {
      // One wait at a time: a second failure while waiting is the same outage.
      if (load.retryTimer !== undefined) return
      if (isRetryable(error) && retries.current < MAX_RETRIES) {
        const attempt = retries.current++
        texts(reconnectingMessage(attempt), null, true)
        load.retryTimer = setTimeout(() => {
          load.retryTimer = undefined
          if (!load.cancelled) retry(attempt)
        }, computeRetryDelayMs(attempt))
        return
      }
      stop()
      texts(null, finalErrorMessage(error))
    }

    const onHlsError = (hls: Hls, url: string, data: ErrorData) => {
      if (load.cancelled || hlsRef.current !== hls) return
      if (!data.fatal) {
        console.warn('Non-fatal HLS event:', data)
        return
      }
      console.error('Fatal HLS error:', data)
      ladder(
        data,
        (attempt) => {
          if (hlsRef.current !== hls) return
          if (data.type === NETWORK_ERROR) hls.loadSource(url)
          else if (data.type === MEDIA_ERROR) {
            if (attempt > 0) hls.swapAudioCodec()
            hls.recoverMediaError()
          }
        },
        () => {
          hlsRef.current = null
          hls.destroy()
        },
      )
    }

    // The relay's stream: the element plays its address; a failure or an end reopens it.
    let relayAddress: string | undefined
    let stopLevelWatch: (() => void) | undefined
    const dropRelay = () => {
      video.removeEventListener('error', onRelayLost)
      video.removeEventListener('ended', onRelayLost)
      stopLevelWatch?.()
      stopLevelWatch = undefined
      if (relayAddress) closeRelay(relayAddress)
      relayAddress = undefined
    }
    let relayUrl = ''
    let relayVariant: number | undefined
    const onRelayLost = () => {
      if (load.cancelled) return
      console.error('Live relay stream lost:', video.error?.message || (video.ended ? 'ended' : 'error'))
      dropRelay()
      ladder(RELAY_STREAM_FAILED, () => void startRelay(relayUrl, relayVariant), dropRelay)
    }
    // Resolves false when the stream is not the relay's to play (the page's player takes it).
    const startRelay = async (url: string, variant?: number): Promise<boolean> => {
      relayUrl = url
      relayVariant = variant
      // A multiview tile never needs more picture than its own size.
      const opened = await openRelay(url, variant, tile)
      if (load.cancelled) {
        if (opened.kind === 'relay') closeRelay(opened.address)
        return true
      }
      if (opened.kind === 'player') return false
      if (opened.kind === 'failed') {
        console.error('Live relay could not open the stream:', opened.reason)
        ladder(
          relayOpenFailed(opened.status),
          () => void startRelay(url, variant),
          () => {},
        )
        return true
      }
      dropRelay()
      relayAddress = opened.address
      setStatus((s) => ({ ...s, live: true, levels: opened.variants, currentLevel: opened.chosen }))
      // Under "Auto" the menu shows the variant playing now.
      stopLevelWatch = watchRelayLevel(opened.address, (level) => setStatus((s) => ({ ...s, currentLevel: level })))
      load.chooseVariant = (index) => {
        const variant = index < 0 ? undefined : index
        if (load.cancelled || variant === relayVariant) return
        dropRelay()
        video.removeEventListener('loadedmetadata', succeed)
        void startRelay(url, variant)
      }
      video.addEventListener('error', onRelayLost)
      video.addEventListener('ended', onRelayLost)
      video.addEventListener('loadedmetadata', succeed, { once: true })
      video.src = opened.address
      return true
    }

    // Resolves false when the load stopped with its status set (or was torn down).
    const startHls = async (url: string): Promise<boolean> => {
      const { Hls, Events, createHls } = await loadRuntime()
      if (load.cancelled) return false
      if (!Hls.isSupported()) {
        if (video.canPlayType('application/vnd.apple.mpegurl')) {
          startPlain(url)
          return true
        }
        texts(null, 'Your browser does not support HLS playback.')
        return false
      }
      const hls = createHls(tile, resumeAt)
      hlsRef.current = hls
      hls.on(Events.MANIFEST_PARSED, (_, data) => {
        succeed()
        setStatus((s) => ({
          ...s,
          levels: data.levels,
          audioTracks: data.audioTracks,
          subtitleTracks: data.subtitleTracks,
        }))
      })
      hls.on(Events.LEVELS_UPDATED, (_, data) => setStatus((s) => ({ ...s, levels: data.levels })))
      hls.on(Events.LEVEL_LOADED, (_, data) => {
        if (data.details.live) setStatus((s) => (s.live ? s : { ...s, live: true }))
      })
      hls.on(Events.LEVEL_SWITCHED, (_, data) => setStatus((s) => ({ ...s, currentLevel: data.level })))
      hls.on(Events.AUDIO_TRACK_SWITCHED, (_, data) =>
        setStatus((s) => ({ ...s, audioTracks: hls.audioTracks, audioTrack: data.id })),
      )
      hls.on(Events.SUBTITLE_TRACK_SWITCH, (_, data) =>
        setStatus((s) => ({ ...s, subtitleTracks: hls.subtitleTracks, subtitleTrack: data.id })),
      )
      hls.on(Events.ERROR, (_, data) => onHlsError(hls, url, data))
      // Each step runs much of hls.js for the first time: in tasks of their own, the first stream
      // holds the page no longer than any one of them.
      await nextTask()
      if (load.cancelled) return false
      hls.loadSource(url)
      await nextTask()
      if (load.cancelled) return false
      hls.attachMedia(video)
      return true
    }

    const start = async () => {
      const held = heldStreamStart()
      if (held) {
        await held
        if (load.cancelled) return
      }
      let url = activeChannelUrl
      if (url.startsWith(STALKER_URL_PREFIX)) {
        try {
          const { resolveStalkerStreamUrl } = await import('@/api/providers/stalker/stalker-api')
          url = await resolveStalkerStreamUrl(url)
        } catch (error) {
          if (!load.cancelled) texts(null, `Failed to resolve Stalker portal stream: ${getErrorMessage(error)}`)
          return
        }
        if (load.cancelled) return
      }
      if (isHlsUrl(url)) {
        const relayed = relaysLive && (await startRelay(url))
        if (load.cancelled) return
        if (!relayed && !(await startHls(url))) return
      } else startPlain(url)
      if (fresh.current.enableMediaSession) writeNowPlaying(activeChannelName, channelLogo)
    }
    void start()

    return () => {
      load.cancelled = true
      clearTimeout(load.retryTimer)
      dropRelay()
      // Read before hls.js lets go of the element, which rewinds it.
      const { currentTime, duration } = video
      const hls = hlsRef.current
      hlsRef.current = null
      hls?.destroy()
      for (const [event, listener] of [
        ['loadedmetadata', succeed],
        ['loadedmetadata', resumeSeek],
        ['durationchange', resumeSeek],
        ['seeked', onSeeked],
        ['timeupdate', onTimeUpdate],
        ['error', onElementError],
      ] as const) {
        video.removeEventListener(event, listener)
      }
      if (currentTime > 0 && landed) report?.(currentTime, duration)
      // Nothing of this stream may play on, not even from a media key.
      detachStream(video)
    }
  }, [videoRef, activeChannelUrl, activeChannelName, channelLogo, tile, replays.starts])

  useEffect(() => {
    const video = videoRef.current
    if (!enableMediaSession || !video) return
    return installMediaKeys(identity, video, { onNext, onPrevious })
  }, [videoRef, identity, onNext, onPrevious, enableMediaSession, activeChannelUrl])
  useEffect(() => () => releaseMediaKeys(identity), [identity])

  const setLevel = useCallback((index: number) => {
    if (hlsRef.current) hlsRef.current.currentLevel = index
    else loadRef.current?.chooseVariant?.(index)
  }, [])
  const setAudioTrack = useCallback((id: number) => {
    if (hlsRef.current) hlsRef.current.audioTrack = id
  }, [])
  const setSubtitleTrack = useCallback((id: number) => {
    if (hlsRef.current) hlsRef.current.subtitleTrack = id
  }, [])
  return { ...status, setLevel, setAudioTrack, setSubtitleTrack }
}
