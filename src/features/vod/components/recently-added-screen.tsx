import { Clapperboard, Clock, Film, Tv } from 'lucide-react'
import { Spinner } from '@/components/ui/spinner'
import type { Channel } from '@/domain/channel'
import type { SeriesItem, VodItem } from '@/domain/vod'
import { newestFirst } from '../newest-first'
import { RecentRow, type RecentCard, type RecentRowProps } from './recent-row'
import { TitleBar } from './title-bar'

export interface RecentlyAddedScreenProps {
  onBack: () => void
  movies: VodItem[]
  series: SeriesItem[]
  channels: Channel[]
  moviesLoading: boolean
  seriesLoading: boolean
  onSelectMovie: (item: VodItem) => void
  onSelectSeries: (item: SeriesItem) => void
  onSelectChannel: (channel: Channel) => void
  onBrowseMovies: () => void
  onBrowseSeries: () => void
  onBrowseLiveTv: () => void
}

type Dated = { name: string; addedAt?: number }

/** The newest dated entries as cards; none while their catalogue loads. */
function newestCards<T extends Dated>(
  entries: readonly T[],
  loading: boolean,
  image: (entry: T) => string | undefined,
  onSelect: (entry: T) => void,
): RecentCard[] {
  if (loading) return []
  return newestFirst(entries).map((entry) => ({
    name: entry.name,
    image: image(entry),
    addedAt: entry.addedAt as number,
    onSelect: () => onSelect(entry),
  }))
}

/** The 20 newest dated movies, series and channels; nothing here is hidden or marked locked. */
export function RecentlyAddedScreen(props: RecentlyAddedScreenProps) {
  const rows: RecentRowProps[] = [
    {
      title: 'Movies',
      icon: Film,
      badge: 'MOVIE',
      badgeColour: 'bg-primary/90',
      cards: newestCards(props.movies, props.moviesLoading, (movie) => movie.poster, props.onSelectMovie),
      onSeeAll: props.onBrowseMovies,
    },
    {
      title: 'Series',
      icon: Clapperboard,
      badge: 'SERIES',
      badgeColour: 'bg-purple-600/90',
      cards: newestCards(props.series, props.seriesLoading, (series) => series.poster, props.onSelectSeries),
      onSeeAll: props.onBrowseSeries,
    },
    {
      title: 'Live TV',
      icon: Tv,
      badge: 'LIVE',
      badgeColour: 'bg-red-600/90',
      cards: newestCards(props.channels, false, (channel) => channel.logo, props.onSelectChannel),
      onSeeAll: props.onBrowseLiveTv,
    },
  ].filter((row) => row.cards.length > 0)
  const loading = props.moviesLoading || props.seriesLoading
  return (
    <main className="custom-scrollbar min-h-0 flex-1 overflow-y-auto">
      <div className="flex flex-col gap-8 px-6 py-8">
        <TitleBar title="Recently Added" icon={Clock} onBack={props.onBack} />
        {loading && (
          <p className="flex items-center gap-2 text-sm text-custom-secondary" role="status">
            <Spinner /> Loading...
          </p>
        )}
        {!loading && rows.length === 0 ? (
          <div className="flex flex-col items-center gap-3 py-24 text-custom-secondary">
            <Clock size={56} className="opacity-30" aria-hidden />
            <p>Nothing recently added yet</p>
          </div>
        ) : (
          rows.map((row) => <RecentRow key={row.title} {...row} />)
        )}
      </div>
    </main>
  )
}
