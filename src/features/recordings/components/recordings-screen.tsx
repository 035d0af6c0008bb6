import { Disc, Play, Square, Trash2 } from 'lucide-react'
import { useState } from 'react'
import { JobListScreen, JobRow, type JobAction } from '@/components/ui/job-row'
import type { Recording } from '@/domain/jobs'
import { getErrorMessage } from '@/lib/errors'
import { formatDuration, statusLabel } from '../recording-labels'

export interface RecordingsScreenProps {
  onBack: () => void
  recordings: Recording[]
  onPlay: (recording: Recording) => void
  onDelete: (recording: Recording) => void
  /** Stops a running recording; its row turns "Stopped" when the job has ended. */
  onStop: (recording: Recording) => Promise<unknown>
  errorMessage?: string | null
}

function actionsFor(recording: Recording, props: RecordingsScreenProps, stop: () => void): JobAction[] {
  const name = recording.channelName
  const actions: JobAction[] = []
  if (recording.status === 'recording')
    actions.push({ label: `Stop ${name}`, text: 'Stop', icon: Square, onClick: stop })
  if (recording.status === 'completed' || recording.status === 'stopped')
    actions.push({ label: `Play ${name}`, text: 'Play', icon: Play, onClick: () => props.onPlay(recording) })
  actions.push({
    label: `Delete ${name}`,
    text: 'Delete',
    icon: Trash2,
    tone: 'danger',
    onClick: () => props.onDelete(recording),
  })
  return actions
}

export function RecordingsScreen(props: RecordingsScreenProps) {
  const { onBack, recordings, onStop, errorMessage } = props
  const [stopError, setStopError] = useState<string | null>(null)
  const stop = (recording: Recording) => () => {
    setStopError(null)
    onStop(recording).catch((error: unknown) => setStopError(`Failed to stop recording: ${getErrorMessage(error)}`))
  }
  return (
    <JobListScreen
      title="Recordings"
      onBack={onBack}
      errorMessage={stopError ?? errorMessage}
      emptyHeading="No recordings yet"
      emptyText="Start a recording from the Record button in Live TV's player controls — it'll show up here once it's done."
      emptyIcon={Disc}
    >
      {recordings.map((recording) => (
        <JobRow
          key={recording.id}
          name={recording.channelName}
          image={recording.channelLogo}
          placeholder={Disc}
          imageShape="square"
          status={[
            new Date(recording.startedAt).toLocaleString(),
            formatDuration(recording.durationSeconds),
            statusLabel(recording),
          ].join(' · ')}
          failed={recording.status === 'error'}
          actions={actionsFor(recording, props, stop(recording))}
        />
      ))}
    </JobListScreen>
  )
}
