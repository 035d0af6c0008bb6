import { ScreenStandIn } from '@/components/ui/ScreenStandIn'
import type { XtreamCredentials } from '@/schemas/channel'
import type { Episode, SeriesItem } from '@/schemas/vod'
import type { VodProgress } from '@/store/useAppStore'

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
