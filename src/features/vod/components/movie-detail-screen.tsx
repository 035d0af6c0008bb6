import { ScreenStandIn } from '@/components/ui/screen-stand-in'
import type { XtreamCredentials } from '@/domain/channel'
import type { VodItem } from '@/domain/vod'

export interface MovieDetailScreenProps {
  item: VodItem
  credentials: XtreamCredentials
  isFavorite: boolean
  onToggleFavorite: () => void
  onBack: () => void
  onPlay: () => void
  resumeSeconds?: number
  onDownload: () => void
}

// Stand-in until the detail screens land.
export function MovieDetailScreen({ item, onBack, onPlay, onDownload }: MovieDetailScreenProps) {
  return (
    <ScreenStandIn title={item.name} onBack={onBack} backLabel="Back">
      <div className="flex gap-2">
        <button type="button" className="btn-ghost rounded-lg px-3 py-1" onClick={onPlay}>
          Play
        </button>
        <button type="button" className="btn-ghost rounded-lg px-3 py-1" onClick={onDownload}>
          Download
        </button>
      </div>
    </ScreenStandIn>
  )
}
