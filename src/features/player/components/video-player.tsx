import { Play, Star } from 'lucide-react'
import { memo, startTransition, useCallback, useEffect, useRef, useState, type RefObject } from 'react'
import { pickTextFile } from '@/api/host/text-file'
import { NowPlayingProgress } from '@/features/guide'
import { useRecording } from '@/features/recordings'
import { PRODUCT_NAME, PRODUCT_TAGLINE } from '@/lib/brand'
import { useAirPlay } from '../hooks/use-air-play'
import { useAutoHideControls } from '../hooks/use-auto-hide-controls'
import { useChromecast } from '../hooks/use-chromecast'
import { useExternalSubtitle } from '../hooks/use-external-subtitle'
import { useFullscreen } from '../hooks/use-fullscreen'
import { useHlsPlayer, type ProgressCallback } from '../hooks/use-hls-player'
import { usePictureInPicture } from '../hooks/use-picture-in-picture'
import { useSubtitleSync } from '../hooks/use-subtitle-sync'
import { useVideoControls } from '../hooks/use-video-controls'
import { VideoSeekBar } from '../seek-bar/video-seek-bar'
import { PlayerControls } from './player-controls'
import { UP_NEXT_WINDOW_SECONDS, UpNextCard } from './up-next-card'
import { ignoreFailure } from '@/lib/ignore-failure'

export interface VideoPlayerProps {
  activeChannelUrl: string
  activeChannelName: string
  activeChannelLogo?: string
  activeChannelId?: string
  /** Changes when what plays now is asked for again: a stopped player starts it anew. */
  replayRequest?: number
  epgVersion?: number
  isFavorite: boolean
  onToggleFavorite: () => void
  onPrevious: () => void
  onNext: () => void
  onPlaybackStatusChange?: (loading: string | null, error: string | null) => void
  videoRef: RefObject<HTMLVideoElement | null>
  showNavigation?: boolean
  startAt?: number
  onProgress?: ProgressCallback
  nextUpTitle?: string
  /** Shows the loading and error texts over the picture (the player screen has no status region). */
  showStatus?: boolean
  /** Offers the Record control: only the live player records. */
  offersRecording?: boolean
}

function EmptyState() {
  return (
    <div className="absolute inset-0 z-30 flex flex-col items-center justify-center gap-2 bg-[#0d0f14] p-6 text-center text-white">
      <img src="/logo.png" alt="" className="size-16" />
      <p className="text-xl font-semibold">{PRODUCT_NAME}</p>
      <p className="text-sm text-white/70">{PRODUCT_TAGLINE}</p>
      <p className="text-sm text-white/50">Load an M3U playlist or enter a direct stream URL to start watching</p>
    </div>
  )
}

function StatusLayer({ loading, error }: { loading: string | null; error: string | null }) {
  if (!loading && !error) return null
  return (
    <div className="pointer-events-none absolute inset-0 z-10 flex items-center justify-center p-6 text-center">
      <p role={error ? 'alert' : 'status'} className="rounded-lg bg-black/70 px-4 py-2 text-sm text-white">
        {error ?? loading}
      </p>
    </div>
  )
}

/**
 * The player: picture, overlay controls, Up-Next card, and the panel under it. A redraw of the
 * screen around it (the status texts it reports) leaves it alone.
 */
export const VideoPlayer = memo(function VideoPlayer(props: VideoPlayerProps) {
  const { videoRef, activeChannelUrl: url, activeChannelName: name, onNext, onPrevious, showNavigation = true } = props
  const frameRef = useRef<HTMLDivElement | null>(null)
  // The options menu opens inside the frame, so that it shows in fullscreen too. The overlay
  // controls mount once the frame is taken, after the player's mount and in slices between tasks:
  // a state set while a mount commits (the menu's anchor sets one) makes React run the player's
  // effects, and the renders they cause, in the task of that commit.
  const [frame, setFrame] = useState<HTMLDivElement | null>(null)
  useEffect(() => startTransition(() => setFrame(frameRef.current)), [])
  const engine = useHlsPlayer(
    videoRef,
    url,
    name,
    onNext,
    onPrevious,
    props.activeChannelLogo,
    props.startAt,
    props.onProgress,
    true,
    false,
    props.replayRequest,
  )
  const { loadingMessage, errorMessage } = engine
  const { onPlaybackStatusChange } = props
  useEffect(
    () => onPlaybackStatusChange?.(loadingMessage, errorMessage),
    [loadingMessage, errorMessage, onPlaybackStatusChange],
  )

  const controls = useVideoControls(videoRef, engine.live)
  const { visible, onActivity } = useAutoHideControls(controls.paused)
  const fullscreen = useFullscreen(frameRef)
  const pip = usePictureInPicture(videoRef)
  const airPlay = useAirPlay(videoRef)
  const chromecast = useChromecast(videoRef, url, name)
  const sync = useSubtitleSync(videoRef, url)
  const external = useExternalSubtitle(videoRef)
  const recording = useRecording()
  // The control follows the recording this player started, whatever plays now.
  const [ownRecordingId, setOwnRecordingId] = useState<string | null>(null)
  const isRecording = ownRecordingId !== null && ownRecordingId === recording.activeRecordingId
  const { start: startRecording, stop: stopRecording } = recording
  const toggleRecording = useCallback(async () => {
    if (isRecording) {
      await ignoreFailure(stopRecording(), 'unreported')
      return
    }
    const id = await ignoreFailure(startRecording(name, props.activeChannelLogo, url), 'unreported')
    if (id) setOwnRecordingId(id)
  }, [isRecording, startRecording, stopRecording, name, props.activeChannelLogo, url])
  const loadSubtitleFile = useCallback(async () => {
    const file = await ignoreFailure(pickTextFile('Subtitles', ['srt', 'vtt']), 'unreported')
    if (file) await ignoreFailure(external.loadFromFile(file), 'unreported')
  }, [external])

  // A dismissal holds for the item it was made on, until the URL changes (also back to it).
  const [dismissal, setDismissal] = useState({ url, dismissed: false })
  if (dismissal.url !== url) setDismissal({ url, dismissed: false })
  const nextUpDismissed = dismissal.url === url && dismissal.dismissed
  const advance = Boolean(props.nextUpTitle) && !nextUpDismissed
  useEffect(() => {
    const video = videoRef.current
    if (!video || !advance) return
    video.addEventListener('ended', onNext)
    return () => video.removeEventListener('ended', onNext)
  }, [videoRef, advance, onNext])
  const timeLeft = controls.duration - controls.currentTime
  const showUpNext = advance && controls.duration > 0 && timeLeft <= UP_NEXT_WINDOW_SECONDS

  return (
    <div className="flex min-h-0 flex-col">
      <div ref={frameRef} className="video-container w-full" onMouseMove={onActivity} onMouseEnter={onActivity}>
        <video ref={videoRef} playsInline onClick={controls.togglePlay} />
        {props.showStatus && <StatusLayer loading={loadingMessage} error={errorMessage} />}
        {url && frame && (
          <div
            onMouseMove={onActivity}
            data-hidden={visible ? undefined : ''}
            className="video-controls-overlay absolute inset-x-0 bottom-0 z-20"
          >
            <VideoSeekBar
              {...controls}
              {...engine}
              container={frame}
              fullscreenSupported={fullscreen.isSupported}
              isFullscreen={fullscreen.isFullscreen}
              onToggleFullscreen={fullscreen.toggle}
              subtitleOffset={sync.subtitleOffset}
              onAdjustSubtitleOffset={sync.adjustSubtitleOffset}
              onResetSubtitleOffset={() => sync.setSubtitleOffset(0)}
              pipSupported={pip.isSupported}
              pipActive={pip.isActive}
              onTogglePip={pip.toggle}
              castSupported={airPlay.isSupported || chromecast.isSupported}
              castActive={airPlay.isActive || chromecast.isActive}
              onToggleCast={airPlay.isSupported ? airPlay.showPicker : chromecast.toggleCast}
            />
          </div>
        )}
        {showUpNext && props.nextUpTitle && (
          <UpNextCard
            title={props.nextUpTitle}
            onPlayNow={onNext}
            onDismiss={() => setDismissal({ url, dismissed: true })}
          />
        )}
        {!url && <EmptyState />}
      </div>
      {url && (
        <div className="flex flex-col gap-2 p-3">
          {showNavigation && (
            <div className="flex gap-2">
              <button type="button" className="btn-ghost rounded-lg px-3 py-1" onClick={onPrevious}>
                Prev
              </button>
              <button type="button" className="btn-ghost rounded-lg px-3 py-1" onClick={onNext}>
                Next
              </button>
            </div>
          )}
          <div className="flex items-center gap-3">
            <Play size={18} className="shrink-0 text-primary" aria-hidden />
            <div className="min-w-0 flex-1">
              <p data-testid="now-playing" className="truncate font-semibold text-custom-primary">
                {name || 'Channel Name'}
              </p>
              <NowPlayingProgress channelId={props.activeChannelId} epgVersion={props.epgVersion} />
            </div>
            <PlayerControls
              onLoadSubtitleFile={loadSubtitleFile}
              externalSubtitleActive={external.active}
              externalSubtitleLabel={external.label}
              onClearExternalSubtitle={external.clear}
              onToggleRecording={props.offersRecording ? toggleRecording : undefined}
              isRecording={isRecording}
            />
            <button
              type="button"
              aria-label="Toggle favorite"
              title="Toggle favorite"
              onClick={props.onToggleFavorite}
              className="player-control-btn size-9"
            >
              <Star
                size={18}
                aria-hidden
                className={props.isFavorite ? 'fill-yellow-400 text-yellow-400' : 'text-custom-secondary'}
              />
            </button>
          </div>
        </div>
      )}
    </div>
  )
})
