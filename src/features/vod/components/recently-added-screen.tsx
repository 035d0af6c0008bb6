import { ScreenStandIn } from '@/components/ui/screen-stand-in'
import type { Channel } from '@/domain/channel'
import type { SeriesItem, VodItem } from '@/domain/vod'

export interface RecentlyAddedScreenProps {
  vodItems: VodItem[]
  seriesItems: SeriesItem[]
  channels: Channel[]
  vodLoading: boolean
  seriesLoading: boolean
  onBack: () => void
  onSelectVod: (item: VodItem) => void
  onSelectSeries: (item: SeriesItem) => void
  onSelectChannel: (channel: Channel) => void
  onSeeAllMovies: () => void
  onSeeAllSeries: () => void
  onSeeAllLive: () => void
}

// Stand-in until the Recently Added screen lands.
export function RecentlyAddedScreen({ onBack }: RecentlyAddedScreenProps) {
  return <ScreenStandIn title="Recently Added" onBack={onBack} />
}
