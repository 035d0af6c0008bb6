import { Download as DownloadIcon, Play, Trash2, X } from 'lucide-react'
import { useShallow } from 'zustand/react/shallow'
import { JobListScreen, JobRow, type JobAction } from '@/components/ui/job-row'
import type { Download } from '@/domain/jobs'
import { useAppStore } from '@/features/app-state'
import { progressBarPercent, statusLabel } from '../download-labels'

export interface DownloadsScreenProps {
  onBack: () => void
  onPlay: (download: Download) => void
  onCancel: (download: Download) => void
  onDelete: (download: Download) => void
  errorMessage?: string | null
}

type RowActions = Pick<DownloadsScreenProps, 'onPlay' | 'onCancel' | 'onDelete'>

function actionsFor(download: Download, props: RowActions): JobAction[] {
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

/**
 * One row, following its own download: a progress event redraws this row alone. `index` is where
 * the row stood when the list was drawn, so finding it costs nothing while no row comes or goes.
 */
function DownloadRow({ id, index, ...actions }: RowActions & { id: string; index: number }) {
  const download = useAppStore((state) => {
    const atIndex = state.downloads[index]
    return atIndex?.id === id ? atIndex : state.downloads.find((entry) => entry.id === id)
  })
  if (!download) return null
  return (
    <JobRow
      name={download.title}
      image={download.poster}
      placeholder={DownloadIcon}
      imageShape="portrait"
      status={statusLabel(download)}
      failed={download.status === 'error'}
      progressPercent={progressBarPercent(download)}
      actions={actionsFor(download, actions)}
    />
  )
}

export function DownloadsScreen({ onBack, errorMessage, ...actions }: DownloadsScreenProps) {
  // Only a row coming or going redraws the list.
  const ids = useAppStore(useShallow((state) => state.downloads.map((download) => download.id)))
  return (
    <JobListScreen
      title="Downloads"
      onBack={onBack}
      errorMessage={errorMessage}
      emptyHeading="No downloads yet"
      emptyText="Use the Download button on a movie or episode to save it for offline playback — it'll show up here."
      emptyIcon={DownloadIcon}
    >
      {ids.map((id, index) => (
        <DownloadRow key={id} id={id} index={index} {...actions} />
      ))}
    </JobListScreen>
  )
}
