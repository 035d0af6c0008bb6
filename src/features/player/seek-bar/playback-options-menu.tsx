import * as DropdownMenu from '@radix-ui/react-dropdown-menu'
import {
  AudioLines,
  Captions,
  Cast,
  Check,
  FastForward,
  Gauge,
  Minus,
  PictureInPicture2,
  Plus,
  RotateCcw,
  Rewind,
  Settings2,
} from 'lucide-react'
import type { ReactNode } from 'react'
import type { MediaPlaylist } from 'hls.js'
import { SUBTITLE_OFFSET_STEP } from '../subtitles/constants'
import {
  formatOffset,
  levelLabel,
  PLAYBACK_RATES,
  rateLabel,
  SKIP_SECONDS,
  trackLabel,
  type LevelInfo,
} from './track-options'
import { MENU_ITEM, RADIO_ITEM, TrackSubMenu } from './track-sub-menu'

export interface PlaybackOptionsProps {
  container: HTMLElement | null
  seekable: boolean
  trackGroup: boolean
  skip: (deltaSeconds: number) => void
  playbackRate: number
  setPlaybackRate: (rate: number) => void
  levels: LevelInfo[]
  currentLevel: number
  setLevel: (index: number) => void
  audioTracks: MediaPlaylist[]
  audioTrack: number
  setAudioTrack: (id: number) => void
  subtitleTracks: MediaPlaylist[]
  subtitleTrack: number
  setSubtitleTrack: (id: number) => void
  subtitleOffset: number
  onAdjustSubtitleOffset: (delta: number) => void
  onResetSubtitleOffset: () => void
  pipSupported: boolean
  pipActive: boolean
  onTogglePip: () => void
  castSupported: boolean
  castActive: boolean
  onToggleCast: () => void
}

function Group({ children }: { children: ReactNode }) {
  return <DropdownMenu.Group className="menu-group">{children}</DropdownMenu.Group>
}

function SubtitleMenu(props: PlaybackOptionsProps) {
  const { subtitleTracks, subtitleTrack, setSubtitleTrack, subtitleOffset } = props
  const current = subtitleTracks[subtitleTrack] ?? subtitleTracks[0]
  const step = SUBTITLE_OFFSET_STEP
  return (
    <DropdownMenu.Sub>
      <DropdownMenu.SubTrigger className={MENU_ITEM}>
        <Captions size={16} aria-hidden />
        <span className="flex-1">Subtitles</span>
        <span className="text-custom-secondary">
          {subtitleTrack === -1 ? 'Off' : trackLabel(current, subtitleTracks.indexOf(current))}
        </span>
      </DropdownMenu.SubTrigger>
      <DropdownMenu.SubContent className="dropdown-menu-content text-custom-primary">
        <DropdownMenu.RadioGroup
          value={String(subtitleTrack)}
          onValueChange={(value) => setSubtitleTrack(Number(value))}
        >
          <DropdownMenu.RadioItem value="-1" className={RADIO_ITEM}>
            Off
          </DropdownMenu.RadioItem>
          {subtitleTracks.map((track, index) => (
            <DropdownMenu.RadioItem key={track.id} value={String(track.id)} className={RADIO_ITEM}>
              {trackLabel(track, index)}
            </DropdownMenu.RadioItem>
          ))}
        </DropdownMenu.RadioGroup>
        {subtitleTrack !== -1 && (
          <>
            <DropdownMenu.Separator className="dropdown-menu-separator" />
            <div className="flex items-center gap-2 px-3 py-2 text-sm">
              <span className="flex-1">Subtitle sync</span>
              <button
                type="button"
                aria-label={`Subtitles earlier by ${step}s`}
                onClick={() => props.onAdjustSubtitleOffset(-step)}
              >
                <Minus size={14} aria-hidden />
              </button>
              <span className="w-12 text-center tabular-nums">{formatOffset(subtitleOffset)}</span>
              <button
                type="button"
                aria-label={`Subtitles later by ${step}s`}
                onClick={() => props.onAdjustSubtitleOffset(step)}
              >
                <Plus size={14} aria-hidden />
              </button>
              <button type="button" aria-label="Reset subtitle sync" onClick={props.onResetSubtitleOffset}>
                <RotateCcw size={14} aria-hidden />
              </button>
            </div>
          </>
        )}
      </DropdownMenu.SubContent>
    </DropdownMenu.Sub>
  )
}

function CheckMark({ on }: { on: boolean }) {
  return on ? <Check size={14} className="ml-auto text-primary" aria-hidden /> : null
}

/** "More playback options": skipping and speed, tracks, picture-in-picture and casting. */
export function PlaybackOptionsMenu(props: PlaybackOptionsProps) {
  const { seekable, trackGroup, pipSupported, castSupported } = props
  const groups: ReactNode[] = []
  if (seekable) {
    groups.push(
      <Group key="skip">
        <DropdownMenu.Item className={MENU_ITEM} onSelect={() => props.skip(-SKIP_SECONDS)}>
          <Rewind size={16} aria-hidden />
          {`Rewind ${SKIP_SECONDS}s`}
        </DropdownMenu.Item>
        <DropdownMenu.Item className={MENU_ITEM} onSelect={() => props.skip(SKIP_SECONDS)}>
          <FastForward size={16} aria-hidden />
          {`Forward ${SKIP_SECONDS}s`}
        </DropdownMenu.Item>
        <TrackSubMenu
          label="Playback speed"
          icon={<Gauge size={16} aria-hidden />}
          options={PLAYBACK_RATES.map((rate) => ({ id: rate, label: rateLabel(rate) }))}
          selected={props.playbackRate}
          onSelect={props.setPlaybackRate}
        />
      </Group>,
    )
  }
  if (trackGroup) {
    groups.push(
      <Group key="tracks">
        <TrackSubMenu
          label="Quality"
          icon={<Settings2 size={16} aria-hidden />}
          options={[
            { id: -1, label: 'Auto' },
            ...props.levels.map((level, index) => ({ id: index, label: levelLabel(level) })),
          ]}
          selected={props.currentLevel}
          onSelect={props.setLevel}
        />
        <TrackSubMenu
          label="Audio"
          icon={<AudioLines size={16} aria-hidden />}
          options={props.audioTracks.map((track, index) => ({ id: track.id, label: trackLabel(track, index) }))}
          selected={props.audioTrack}
          onSelect={props.setAudioTrack}
        />
        {props.subtitleTracks.length > 0 && <SubtitleMenu {...props} />}
      </Group>,
    )
  }
  if (pipSupported || castSupported) {
    groups.push(
      <Group key="targets">
        {pipSupported && (
          <DropdownMenu.Item className={MENU_ITEM} onSelect={props.onTogglePip}>
            <PictureInPicture2 size={16} aria-hidden />
            Picture-in-picture
            <CheckMark on={props.pipActive} />
          </DropdownMenu.Item>
        )}
        {castSupported && (
          <DropdownMenu.Item className={MENU_ITEM} onSelect={props.onToggleCast}>
            <Cast size={16} aria-hidden />
            {props.castActive ? 'Stop casting' : 'Cast'}
            <CheckMark on={props.castActive} />
          </DropdownMenu.Item>
        )}
      </Group>,
    )
  }
  return (
    <DropdownMenu.Portal container={props.container}>
      <DropdownMenu.Content align="end" sideOffset={6} className="dropdown-menu-content text-custom-primary">
        {groups.flatMap((group, index) =>
          index === 0
            ? [group]
            : [<DropdownMenu.Separator key={`separator-${index}`} className="dropdown-menu-separator" />, group],
        )}
      </DropdownMenu.Content>
    </DropdownMenu.Portal>
  )
}
