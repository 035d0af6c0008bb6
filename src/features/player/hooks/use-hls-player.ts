import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react'
import { STALKER_URL_PREFIX } from '@/api/providers/stalker/stalker-urls'
import { getErrorMessage } from '@/lib/errors'
import { isHlsUrl } from '../engine/classify'
import { detachStream } from '../engine/detach-stream'
import { playHlsJs } from '../engine/hls-route'
import { relaysLive } from '../engine/live-relay'
import { installMediaKeys, releaseMediaKeys, writeNowPlaying } from '../engine/media-session'
import { playPlain } from '../engine/plain-route'
import { type ProgressCallback, trackPosition } from '../engine/position-tracking'
import { playRelayed } from '../engine/relay-route'
import { LOADING_MESSAGE } from '../engine/retry-ladder'
import { heldStreamStart } from '../engine/stream-hold'
import {
  type LoadStatus,
  type StatusTexts,
  StreamLoad,
  type TrackControls,
  type TrackPart,
} from '../engine/stream-load'

export type { ProgressCallback }

export interface PlaybackStatus extends TrackPart, StatusTexts, TrackControls {}

export const EMPTY_STATUS: TrackPart = {
  live: false,
  levels: [],
  currentLevel: -1,
  audioTracks: [],
  audioTrack: -1,
  subtitleTracks: [],
  subtitleTrack: -1,
}

const IDLE: LoadStatus = { ...EMPTY_STATUS, loadingMessage: null, errorMessage: null, retrying: false }

/**
 * The one playback engine: HLS through the host's relay or hls.js, anything else through the
 * element itself, with the reconnection ladder, resume seek, position reports and the media keys.
 * Each load picks its route; the routes write the status this hook returns.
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
  const loadRef = useRef<StreamLoad | null>(null)
  const fresh = useRef({ startAt, onProgress, enableMediaSession })
  useEffect(() => {
    fresh.current = { startAt, onProgress, enableMediaSession }
  })
  const [identity] = useState(() => ({}))
  const stopTrackingRef = useRef(() => {})
  // The screen that takes the player's place is drawn before effects are cleaned up: the last
  // position is reported while the player is taken away, or that screen shows the one before.
  useLayoutEffect(() => () => stopTrackingRef.current(), [])

  useEffect(() => {
    const video = videoRef.current
    if (!video || !activeChannelUrl) {
      setStatus((s) => ({ ...s, loadingMessage: null, errorMessage: null }))
      return
    }
    // Bound now: the reports of this item, the last one included, go where this item's go.
    const { onProgress: report, startAt: resumeAt } = fresh.current
    const load = new StreamLoad(video, setStatus, tile, resumeAt)
    loadRef.current = load
    setStatus({ ...IDLE, loadingMessage: LOADING_MESSAGE })
    detachStream(video)
    const stopTracking = trackPosition(video, resumeAt, report)
    stopTrackingRef.current = stopTracking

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
          if (!load.cancelled) load.fail(`Failed to resolve Stalker portal stream: ${getErrorMessage(error)}`)
          return
        }
        if (load.cancelled) return
      }
      if (isHlsUrl(url)) {
        const relayed = relaysLive && (await playRelayed(load, url))
        if (load.cancelled) return
        if (!relayed && !(await playHlsJs(load, url))) return
      } else playPlain(load, url)
      if (fresh.current.enableMediaSession) writeNowPlaying(activeChannelName, channelLogo)
    }
    void start()

    return () => {
      // First: the last position report reads the element before a route lets go of it.
      stopTracking()
      load.stop()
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

  const setLevel = useCallback((index: number) => loadRef.current?.controls.setLevel?.(index), [])
  const setAudioTrack = useCallback((id: number) => loadRef.current?.controls.setAudioTrack?.(id), [])
  const setSubtitleTrack = useCallback((id: number) => loadRef.current?.controls.setSubtitleTrack?.(id), [])
  return { ...status, setLevel, setAudioTrack, setSubtitleTrack }
}
