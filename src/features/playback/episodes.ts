import type { Episode } from '@/domain/vod'

export interface EpisodeNeighbours {
  playingEpisodeIndex: number
  nextEpisode: Episode | undefined
  previousEpisode: Episode | undefined
}

export function episodeNeighbours(playingEpisodeList: readonly Episode[], activeChannelId: string): EpisodeNeighbours {
  const playingEpisodeIndex = playingEpisodeList.findIndex((episode) => episode.id === activeChannelId)
  if (playingEpisodeIndex === -1) return { playingEpisodeIndex, nextEpisode: undefined, previousEpisode: undefined }
  return {
    playingEpisodeIndex,
    nextEpisode: playingEpisodeList[playingEpisodeIndex + 1],
    previousEpisode: playingEpisodeIndex > 0 ? playingEpisodeList[playingEpisodeIndex - 1] : undefined,
  }
}
