import * as DropdownMenu from '@radix-ui/react-dropdown-menu'
import { Maximize, Minimize, MoreHorizontal, Pause, Play, Volume2, VolumeX } from 'lucide-react'
import type { ComponentPropsWithRef } from 'react'
import { formatTime } from '@/lib/format-time'
import type { VideoControlsState } from '../hooks/use-video-controls'
import { PlaybackOptionsMenu, type PlaybackOptionsProps } from './playback-options-menu'
import { SeekTrack } from './seek-track'
import { hasTrackGroup } from './track-options'

export interface VideoSeekBarProps
  extends
    VideoControlsState,
    Omit<PlaybackOptionsProps, 'seekable' | 'trackGroup' | 'skip' | 'playbackRate' | 'setPlaybackRate'> {
  fullscreenSupported: boolean
  isFullscreen: boolean
  onToggleFullscreen: () => void
}

// Props beyond the label reach the button, so a menu trigger (asChild) can open its menu.
function BarButton({ label, children, ...button }: ComponentPropsWithRef<'button'> & { label: string }) {
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      className="rounded-full p-1.5 text-white hover:bg-white/15"
      {...button}
    >
      {children}
    </button>
  )
}

/** The control bar of the overlay; every action is the player's. */
export function VideoSeekBar(props: VideoSeekBarProps) {
  const { paused, currentTime, duration, muted, volume } = props
  const seekable = duration > 0
  const trackGroup = hasTrackGroup({
    levels: props.levels.length,
    audioTracks: props.audioTracks.length,
    subtitleTracks: props.subtitleTracks.length,
  })
  const hasMenu = seekable || props.pipSupported || props.castSupported || trackGroup
  return (
    <div className="video-seek-bar flex items-center gap-2 px-3 pt-8 pb-2 text-sm text-white">
      <BarButton label={paused ? 'Play' : 'Pause'} onClick={props.togglePlay}>
        {paused ? <Play size={18} aria-hidden /> : <Pause size={18} aria-hidden />}
      </BarButton>
      {seekable && (
        <>
          <span className="tabular-nums">{`${formatTime(currentTime)} / ${formatTime(duration)}`}</span>
          <SeekTrack currentTime={currentTime} duration={duration} buffered={props.buffered} seek={props.seek} />
        </>
      )}
      <div className={`flex items-center gap-1 ${seekable ? '' : 'ml-auto'}`}>
        <BarButton label={muted ? 'Unmute' : 'Mute'} onClick={props.toggleMute}>
          {muted || volume === 0 ? <VolumeX size={18} aria-hidden /> : <Volume2 size={18} aria-hidden />}
        </BarButton>
        <input
          type="range"
          aria-label="Volume"
          min={0}
          max={1}
          step={0.05}
          value={muted ? 0 : volume}
          onChange={(event) => props.setVolume(Number(event.target.value))}
          className="volume-slider w-20"
        />
      </div>
      {props.fullscreenSupported && (
        <BarButton label={props.isFullscreen ? 'Exit fullscreen' : 'Fullscreen'} onClick={props.onToggleFullscreen}>
          {props.isFullscreen ? <Minimize size={18} aria-hidden /> : <Maximize size={18} aria-hidden />}
        </BarButton>
      )}
      {hasMenu && (
        <DropdownMenu.Root modal={false}>
          <DropdownMenu.Trigger asChild>
            <BarButton label="More playback options">
              <MoreHorizontal size={18} aria-hidden />
            </BarButton>
          </DropdownMenu.Trigger>
          <PlaybackOptionsMenu {...props} seekable={seekable} trackGroup={trackGroup} />
        </DropdownMenu.Root>
      )}
    </div>
  )
}
