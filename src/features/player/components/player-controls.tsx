import { Captions, Circle, Square } from 'lucide-react'

export interface PlayerControlsProps {
  onLoadSubtitleFile?: () => void
  externalSubtitleActive: boolean
  externalSubtitleLabel: string | null
  onClearExternalSubtitle: () => void
  onToggleRecording?: () => void
  isRecording: boolean
}

const BUTTON = 'player-control-btn h-9 min-w-9 gap-1.5 px-2.5 text-sm'

/** The subtitle-file and Record buttons under the picture. */
export function PlayerControls(props: PlayerControlsProps) {
  const subtitleLabel = props.externalSubtitleActive
    ? `Remove subtitle file (${props.externalSubtitleLabel})`
    : 'Load subtitle file (.srt/.vtt)'
  const recordLabel = props.isRecording ? 'Stop recording' : 'Record'
  return (
    <div className="flex items-center gap-1">
      {props.onLoadSubtitleFile && (
        <button
          type="button"
          aria-label={subtitleLabel}
          title={subtitleLabel}
          onClick={props.externalSubtitleActive ? props.onClearExternalSubtitle : props.onLoadSubtitleFile}
          className={`${BUTTON} ${props.externalSubtitleActive ? 'text-primary' : 'text-custom-secondary'}`}
        >
          <Captions size={18} aria-hidden />
        </button>
      )}
      {props.onToggleRecording && (
        <button
          type="button"
          aria-label={recordLabel}
          title={recordLabel}
          onClick={props.onToggleRecording}
          className={`${BUTTON} ${props.isRecording ? 'text-red-500 ring-2 ring-red-500/60 motion-safe:animate-pulse' : 'text-custom-secondary'}`}
        >
          {props.isRecording ? (
            <Square size={14} fill="currentColor" aria-hidden />
          ) : (
            <Circle size={14} fill="currentColor" aria-hidden />
          )}
          <span>{recordLabel}</span>
        </button>
      )}
    </div>
  )
}
