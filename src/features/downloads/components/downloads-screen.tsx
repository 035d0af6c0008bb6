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
type Store = ReturnType<typeof useAppStore.getState>

/** What a row shows of its download: the row redraws only when some of it changes. */
function rowLook(download: Download) {
  return {
    title: download.title,
    poster: download.poster,
    status: download.status,
    label: statusLabel(download),
    percent: progressBarPercent(download),
  }
}
type RowLook = ReturnType<typeof rowLook>

/** The actions of a row; each hands its handler the download as it is when clicked. */
function actionsFor({ title, status }: RowLook, props: RowActions, withCurrent: WithCurrent): JobAction[] {
  if (status === 'downloading')
    return [{ label: `Cancel download of ${title}`, text: 'Cancel', icon: X, onClick: withCurrent(props.onCancel) }]
  const remove: JobAction = {
    label: `Delete ${title}`,
    text: 'Delete',
    icon: Trash2,
    tone: 'danger',
    onClick: withCurrent(props.onDelete),
  }
  if (status !== 'completed') return [remove]
  return [{ label: `Play ${title}`, text: 'Play', icon: Play, onClick: withCurrent(props.onPlay) }, remove]
}
type WithCurrent = (handler: (download: Download) => void) => () => void

/**
 * One row, following its own download: it redraws only when what it shows changes, not at every
 * progress report. `index` is where the row stood when the list was drawn, so finding it costs
 * nothing while no row comes or goes.
 */
function DownloadRow({ id, index, ...actions }: RowActions & { id: string; index: number }) {
  const find = (state: Store) => {
    const atIndex = state.downloads[index]
    return atIndex?.id === id ? atIndex : state.downloads.find((entry) => entry.id === id)
  }
  const look = useAppStore(
    useShallow((state) => {
      const download = find(state)
      return download && rowLook(download)
    }),
  )
  if (!look) return null
  const withCurrent: WithCurrent = (handler) => () => {
    const download = find(useAppStore.getState())
    if (download) handler(download)
  }
  return (
    <JobRow
      name={look.title}
      image={look.poster}
      placeholder={DownloadIcon}
      imageShape="portrait"
      status={look.label}
      failed={look.status === 'error'}
      progressPercent={look.percent}
      actions={actionsFor(look, actions, withCurrent)}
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
