import { ErrorBanner } from '@/components/ui/error-banner'
import { ScreenStandIn } from '@/components/ui/screen-stand-in'
import type { Recording } from '@/domain/jobs'

export interface RecordingsScreenProps {
  onBack: () => void
  recordings: Recording[]
  onPlay: (recording: Recording) => void
  onDelete: (recording: Recording) => void
  errorMessage?: string | null
}

// Stand-in until the Recordings screen lands.
export function RecordingsScreen({ onBack, recordings, onPlay, onDelete, errorMessage }: RecordingsScreenProps) {
  return (
    <ScreenStandIn title="Recordings" onBack={onBack}>
      {errorMessage && <ErrorBanner message={errorMessage} />}
      <ul>
        {recordings.map((recording) => (
          <li key={recording.id} className="flex gap-2">
            <span>{recording.channelName}</span>
            <button type="button" onClick={() => onPlay(recording)}>
              Play
            </button>
            <button type="button" onClick={() => onDelete(recording)}>
              Delete
            </button>
          </li>
        ))}
      </ul>
    </ScreenStandIn>
  )
}
