import { useCallback, useEffect, useRef, useState, type RefObject } from 'react'
import type Hls from 'hls.js'
import type { ErrorData, Level, MediaPlaylist } from 'hls.js'
import { STALKER_URL_PREFIX } from '@/api/providers/stalker/stalker-urls'
import { getErrorMessage } from '@/lib/errors'
import { isHlsUrl } from '../engine/classify'
import { installMediaKeys, releaseMediaKeys, writeNowPlaying } from '../engine/media-session'
import { playbackFailedMessage } from '../engine/element-error'
import {
  computeRetryDelayMs,
  finalErrorMessage,
  isRetryable,
  LOADING_MESSAGE,
  MAX_RETRIES,
  MEDIA_ERROR,
  NETWORK_ERROR,
  PROGRESS_REPORT_INTERVAL_MS,
  reconnectingMessage,
} from '../engine/retry-ladder'

export type ProgressCallback = (currentTime: number, duration: number) => void

interface TrackPart {
  levels: Level[]
  currentLevel: number
  audioTracks: MediaPlaylist[]
  audioTrack: number
  subtitleTracks: MediaPlaylist[]
  subtitleTrack: number
}

interface StatusTexts {
  loadingMessage: string | null
  errorMessage: string | null
}

export interface PlaybackStatus extends TrackPart, StatusTexts {
  setLevel: (index: number) => void
  setAudioTrack: (id: number) => void
  setSubtitleTrack: (id: number) => void
}

export const EMPTY_STATUS: TrackPart = {
  levels: [],
  currentLevel: -1,
  audioTracks: [],
  audioTrack: -1,
  subtitleTracks: [],
  subtitleTrack: -1,
}

const IDLE: TrackPart & StatusTexts = { ...EMPTY_STATUS, loadingMessage: null, errorMessage: null }

const loadRuntime = () => import('../engine/hls-runtime')

interface Load {
  cancelled: boolean
  retryTimer?: ReturnType<typeof setTimeout>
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
): PlaybackStatus {
  const [status, setStatus] = useState(IDLE)
  const hlsRef = useRef<Hls | null>(null)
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
    // Bound now: the reports of this item, the last one included, go where this item's go.
    const { onProgress: report, startAt: resumeAt } = fresh.current
    retries.current = 0
    setStatus({ ...IDLE, loadingMessage: LOADING_MESSAGE })
    video.removeAttribute('src')
    video.load()

    const texts = (loadingMessage: string | null, errorMessage: string | null) =>
      setStatus((s) => ({ ...s, loadingMessage, errorMessage }))
    const succeed = () => {
      video.play().catch((error: unknown) => console.error('Auto-play failed:', error))
      retries.current = 0
      texts(null, null)
    }

    let lastReport = 0
    const onTimeUpdate = () => {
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
      if (resumeAt !== undefined && resumeAt > 0 && resumeAt < video.duration) video.currentTime = resumeAt
    }
    const onElementError = () => texts(null, playbackFailedMessage(video.error))
    video.addEventListener('timeupdate', onTimeUpdate)
    video.addEventListener('durationchange', resumeSeek)
    video.addEventListener('loadedmetadata', resumeSeek)

    const startPlain = (url: string) => {
      video.addEventListener('loadedmetadata', succeed)
      video.addEventListener('error', onElementError)
      video.src = url
    }

    const onHlsError = (hls: Hls, url: string, data: ErrorData) => {
      if (load.cancelled || hlsRef.current !== hls) return
      if (!data.fatal) {
        console.warn('Non-fatal HLS event:', data)
        return
      }
      console.error('Fatal HLS error:', data)
      // One wait at a time: a second failure while waiting is the same outage.
      if (load.retryTimer !== undefined) return
      if (isRetryable(data) && retries.current < MAX_RETRIES) {
        const attempt = retries.current++
        texts(reconnectingMessage(attempt), null)
        load.retryTimer = setTimeout(() => {
          load.retryTimer = undefined
          if (load.cancelled || hlsRef.current !== hls) return
          if (data.type === NETWORK_ERROR) hls.loadSource(url)
          else if (data.type === MEDIA_ERROR) {
            if (attempt > 0) hls.swapAudioCodec()
            hls.recoverMediaError()
          }
        }, computeRetryDelayMs(attempt))
        return
      }
      hlsRef.current = null
      hls.destroy()
      texts(null, finalErrorMessage(data))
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
      const hls = createHls(tile)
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
      hls.on(Events.LEVEL_SWITCHED, (_, data) => setStatus((s) => ({ ...s, currentLevel: data.level })))
      hls.on(Events.AUDIO_TRACK_SWITCHED, (_, data) =>
        setStatus((s) => ({ ...s, audioTracks: hls.audioTracks, audioTrack: data.id })),
      )
      hls.on(Events.SUBTITLE_TRACK_SWITCH, (_, data) =>
        setStatus((s) => ({ ...s, subtitleTracks: hls.subtitleTracks, subtitleTrack: data.id })),
      )
      hls.on(Events.ERROR, (_, data) => onHlsError(hls, url, data))
      hls.loadSource(url)
      hls.attachMedia(video)
      return true
    }

    const start = async () => {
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
        if (!(await startHls(url))) return
      } else startPlain(url)
      if (fresh.current.enableMediaSession) writeNowPlaying(activeChannelName, channelLogo)
    }
    void start()

    return () => {
      load.cancelled = true
      clearTimeout(load.retryTimer)
      // Read before hls.js lets go of the element, which rewinds it.
      const { currentTime, duration } = video
      const hls = hlsRef.current
      hlsRef.current = null
      hls?.destroy()
      for (const [event, listener] of [
        ['loadedmetadata', succeed],
        ['loadedmetadata', resumeSeek],
        ['durationchange', resumeSeek],
        ['timeupdate', onTimeUpdate],
        ['error', onElementError],
      ] as const) {
        video.removeEventListener(event, listener)
      }
      if (currentTime > 0) report?.(currentTime, duration)
      // Nothing of this stream may play on, not even from a media key.
      video.removeAttribute('src')
      video.load()
    }
  }, [videoRef, activeChannelUrl, activeChannelName, channelLogo, tile])

  useEffect(() => {
    const video = videoRef.current
    if (!enableMediaSession || !video) return
    return installMediaKeys(identity, video, { onNext, onPrevious })
  }, [videoRef, identity, onNext, onPrevious, enableMediaSession, activeChannelUrl])
  useEffect(() => () => releaseMediaKeys(identity), [identity])

  const setLevel = useCallback((index: number) => {
    if (hlsRef.current) hlsRef.current.currentLevel = index
  }, [])
  const setAudioTrack = useCallback((id: number) => {
    if (hlsRef.current) hlsRef.current.audioTrack = id
  }, [])
  const setSubtitleTrack = useCallback((id: number) => {
    if (hlsRef.current) hlsRef.current.subtitleTrack = id
  }, [])
  return { ...status, setLevel, setAudioTrack, setSubtitleTrack }
}
