import type { Episode, SeriesDetail } from '@/domain/vod'

export function seasonEpisodes(detail: SeriesDetail, season: number): Episode[] {
  return detail.episodesBySeason[String(season)] ?? []
}

/** Every episode, seasons in order, each season in the provider's order: what Previous, Next and Up Next walk. */
export function flatEpisodes(detail: SeriesDetail): Episode[] {
  return detail.seasons.flatMap((season) => seasonEpisodes(detail, season))
}
