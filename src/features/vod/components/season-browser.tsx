import * as Tabs from '@radix-ui/react-tabs'
import { useState } from 'react'
import type { Episode, SeriesDetail } from '@/domain/vod'
import type { VodProgress } from '@/domain/vod-progress'
import { seasonEpisodes } from '../flat-episodes'
import { EpisodeTile } from './episode-tile'

interface SeasonBrowserProps {
  detail: SeriesDetail
  seriesPoster: string | undefined
  vodProgress: Record<string, VodProgress>
  onPlay: (episode: Episode) => void
  onDownload: (episode: Episode) => void
}

/** One tab per season, opening on the first; the chosen season's episodes as a strip. */
export function SeasonBrowser({ detail, seriesPoster, vodProgress, onPlay, onDownload }: SeasonBrowserProps) {
  const [season, setSeason] = useState(String(detail.seasons[0]))
  return (
    <Tabs.Root value={season} onValueChange={setSeason} className="flex flex-col gap-4">
      <Tabs.List aria-label="Seasons" className="tab-container custom-scrollbar self-start overflow-x-auto">
        {detail.seasons.map((number) => (
          <Tabs.Trigger key={number} value={String(number)} className="tab shrink-0 px-4 py-1.5 text-sm">
            <span>Season {number}</span>
          </Tabs.Trigger>
        ))}
      </Tabs.List>
      <Tabs.Content value={season} className="custom-scrollbar flex gap-4 overflow-x-auto pb-2">
        {seasonEpisodes(detail, Number(season)).map((episode) => (
          <EpisodeTile
            key={episode.id}
            episode={episode}
            seriesPoster={seriesPoster}
            progress={vodProgress[episode.id]}
            onPlay={onPlay}
            onDownload={onDownload}
          />
        ))}
      </Tabs.Content>
    </Tabs.Root>
  )
}
