import { Clapperboard, Clock, Film, Tv } from 'lucide-react'
import { Spinner } from '@/components/ui/spinner'
import type { Channel } from '@/domain/channel'
import type { SeriesItem, VodItem } from '@/domain/vod'
import { newestFirst } from '../newest-first'
import { RecentRow, type RecentEntry } from './recent-row'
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

const title = (item: VodItem | SeriesItem): RecentEntry => ({
  name: item.name,
  image: item.poster,
  addedAt: item.addedAt as number,
})
const channel = (entry: Channel): RecentEntry => ({
  name: entry.name,
  image: entry.logo,
  addedAt: entry.addedAt as number,
})

/** The 20 newest dated movies, series and channels; nothing here is hidden or marked locked. */
export function RecentlyAddedScreen(props: RecentlyAddedScreenProps) {
  const movies = props.moviesLoading ? [] : newestFirst(props.movies)
  const series = props.seriesLoading ? [] : newestFirst(props.series)
  const channels = newestFirst(props.channels)
  const loading = props.moviesLoading || props.seriesLoading
  const empty = movies.length + series.length + channels.length === 0
  return (
    <main className="custom-scrollbar min-h-0 flex-1 overflow-y-auto">
      <div className="flex flex-col gap-8 px-6 py-8">
        <TitleBar title="Recently Added" icon={Clock} onBack={props.onBack} />
        {loading && (
          <p className="flex items-center gap-2 text-sm text-custom-secondary" role="status">
            <Spinner /> Loading...
          </p>
        )}
        {!loading && empty ? (
          <div className="flex flex-col items-center gap-3 py-24 text-custom-secondary">
            <Clock size={56} className="opacity-30" aria-hidden />
            <p>Nothing recently added yet</p>
          </div>
        ) : (
          <>
            {movies.length > 0 && (
              <RecentRow
                title="Movies"
                icon={Film}
                badge="MOVIE"
                badgeColour="bg-primary/90"
                entries={movies}
                describe={title}
                onSelect={props.onSelectMovie}
                onSeeAll={props.onBrowseMovies}
              />
            )}
            {series.length > 0 && (
              <RecentRow
                title="Series"
                icon={Clapperboard}
                badge="SERIES"
                badgeColour="bg-purple-600/90"
                entries={series}
                describe={title}
                onSelect={props.onSelectSeries}
                onSeeAll={props.onBrowseSeries}
              />
            )}
            {channels.length > 0 && (
              <RecentRow
                title="Live TV"
                icon={Tv}
                badge="LIVE"
                badgeColour="bg-red-600/90"
                entries={channels}
                describe={channel}
                onSelect={props.onSelectChannel}
                onSeeAll={props.onBrowseLiveTv}
              />
            )}
          </>
        )}
      </div>
    </main>
  )
}
