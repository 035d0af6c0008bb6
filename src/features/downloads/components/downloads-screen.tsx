import { ErrorBanner } from '@/components/ui/error-banner'
import { ScreenStandIn } from '@/components/ui/screen-stand-in'
import type { Download } from '@/domain/jobs'

export interface DownloadsScreenProps {
  onBack: () => void
  downloads: Download[]
  onPlay: (download: Download) => void
  onCancel: (download: Download) => void
  onDelete: (download: Download) => void
  errorMessage?: string | null
}

// Stand-in until the Downloads screen lands.
export function DownloadsScreen({ onBack, downloads, onPlay, onCancel, onDelete, errorMessage }: DownloadsScreenProps) {
  return (
    <ScreenStandIn title="Downloads" onBack={onBack}>
      {errorMessage && <ErrorBanner message={errorMessage} />}
      <ul>
        {downloads.map((download) => (
          <li key={download.id} className="flex gap-2">
            <span>{download.title}</span>
            <button type="button" onClick={() => onPlay(download)}>
              Play
            </button>
            <button type="button" onClick={() => onCancel(download)}>
              Cancel
            </button>
            <button type="button" onClick={() => onDelete(download)}>
              Delete
            </button>
          </li>
        ))}
      </ul>
    </ScreenStandIn>
  )
}
