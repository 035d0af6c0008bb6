import { Clapperboard } from 'lucide-react'
import { useMemo } from 'react'
import { fetchXtreamSeriesDetail } from '@/api/providers/xtream/xtream-api'
import type { XtreamCredentials } from '@/domain/channel'
import type { Episode, SeriesItem } from '@/domain/vod'
import type { VodProgress } from '@/domain/vod-progress'
import { flatEpisodes } from '../flat-episodes'
import { useTitleDetails } from '../hooks/use-title-details'
import { SeasonBrowser } from './season-browser'
import { FavoriteButton, TitleDetailLayout } from './title-detail-layout'

export interface SeriesDetailScreenProps {
  item: SeriesItem
  credentials: XtreamCredentials
  isFavorite: boolean
  onToggleFavorite: () => void
  onBack: () => void
  /** Called with the episode and every episode of the series, for Previous, Next and Up Next. */
  onPlayEpisode: (episode: Episode, episodes: Episode[]) => void
  vodProgress: Record<string, VodProgress>
  onDownloadEpisode: (episode: Episode) => void
}

export function SeriesDetailScreen(props: SeriesDetailScreenProps) {
  const { item, onPlayEpisode } = props
  const { details, loading } = useTitleDetails(fetchXtreamSeriesDetail, props.credentials, item.id)
  const episodes = useMemo(() => (details ? flatEpisodes(details) : []), [details])
  return (
    <TitleDetailLayout
      item={item}
      fallbackIcon={Clapperboard}
      onBack={props.onBack}
      loading={loading}
      lines={[
        ['Release Date', details?.releaseDate],
        ['Director', details?.director],
        ['Cast', details?.cast],
        ['Genre', details?.genre],
      ]}
      plot={details?.plot}
      actions={<FavoriteButton isFavorite={props.isFavorite} onToggle={props.onToggleFavorite} />}
    >
      {details && details.seasons.length > 0 && (
        <SeasonBrowser
          detail={details}
          seriesPoster={item.poster}
          vodProgress={props.vodProgress}
          onPlay={(episode) => onPlayEpisode(episode, episodes)}
          onDownload={props.onDownloadEpisode}
        />
      )}
    </TitleDetailLayout>
  )
}
