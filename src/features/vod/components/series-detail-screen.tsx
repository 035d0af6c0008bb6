import { ScreenStandIn } from '@/components/ui/screen-stand-in'
import type { XtreamCredentials } from '@/domain/channel'
import type { Episode, SeriesItem } from '@/domain/vod'
import type { VodProgress } from '@/domain/vod-progress'

export interface SeriesDetailScreenProps {
  item: SeriesItem
  credentials: XtreamCredentials
  isFavorite: boolean
  onToggleFavorite: () => void
  onBack: () => void
  onPlayEpisode: (episode: Episode, episodes: Episode[]) => void
  vodProgress: Record<string, VodProgress>
  onDownloadEpisode: (episode: Episode) => void
}

// Stand-in until the detail screens land.
export function SeriesDetailScreen({ item, onBack }: SeriesDetailScreenProps) {
  return <ScreenStandIn title={item.name} onBack={onBack} backLabel="Back" />
}
