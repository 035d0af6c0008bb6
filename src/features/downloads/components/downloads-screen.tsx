import { Download as DownloadIcon, Play, Trash2, X } from 'lucide-react'
import { JobListScreen, JobRow, type JobAction } from '@/components/ui/job-row'
import type { Download } from '@/domain/jobs'
import { progressBarPercent, statusLabel } from '../download-labels'

export interface DownloadsScreenProps {
  onBack: () => void
  downloads: Download[]
  onPlay: (download: Download) => void
  onCancel: (download: Download) => void
  onDelete: (download: Download) => void
  errorMessage?: string | null
}

function actionsFor(download: Download, props: DownloadsScreenProps): JobAction[] {
  const { title, status } = download
  if (status === 'downloading')
    return [{ label: `Cancel download of ${title}`, text: 'Cancel', icon: X, onClick: () => props.onCancel(download) }]
  const remove: JobAction = {
    label: `Delete ${title}`,
    text: 'Delete',
    icon: Trash2,
    tone: 'danger',
    onClick: () => props.onDelete(download),
  }
  if (status !== 'completed') return [remove]
  return [{ label: `Play ${title}`, text: 'Play', icon: Play, onClick: () => props.onPlay(download) }, remove]
}

export function DownloadsScreen(props: DownloadsScreenProps) {
  const { onBack, downloads, errorMessage } = props
  return (
    <JobListScreen
      title="Downloads"
      onBack={onBack}
      errorMessage={errorMessage}
      emptyHeading="No downloads yet"
      emptyText="Use the Download button on a movie or episode to save it for offline playback — it'll show up here."
      emptyIcon={DownloadIcon}
    >
      {downloads.map((download) => (
        <JobRow
          key={download.id}
          name={download.title}
          image={download.poster}
          placeholder={DownloadIcon}
          imageShape="portrait"
          status={statusLabel(download)}
          failed={download.status === 'error'}
          progressPercent={progressBarPercent(download)}
          actions={actionsFor(download, props)}
        />
      ))}
    </JobListScreen>
  )
}
