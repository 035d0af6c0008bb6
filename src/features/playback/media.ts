import { localFileUrl } from '@/api/host/files'
import type { Download, Recording } from '@/domain/jobs'
import type { Episode, VodItem } from '@/domain/vod'
import { useAppStore } from '@/features/app-state'
import { showScreen, type DesktopScreen } from '@/features/navigation'
import { episodeNeighbours } from './episodes'
import { handleSelectChannel, type Playable } from './selection'
import { usePlaybackStore, type PlaybackState } from './store'

function play(item: Playable, sequence: Partial<PlaybackState>): void {
  usePlaybackStore.setState(sequence)
  handleSelectChannel(item)
  showScreen('player')
}

export function handlePlayVod(item: VodItem): void {
  play({ name: item.name, url: item.url, id: item.id }, { playingRecordingId: null, playingEpisodeList: [] })
}

export function handlePlayEpisode(episode: Episode, episodes: Episode[] = []): void {
  play(
    { name: episode.title, url: episode.url, id: episode.id },
    { playingRecordingId: null, playingEpisodeList: episodes },
  )
}

function stepEpisode(direction: 'nextEpisode' | 'previousEpisode'): void {
  const { playingEpisodeList } = usePlaybackStore.getState()
  const target = episodeNeighbours(playingEpisodeList, useAppStore.getState().activeChannelId)[direction]
  if (target) handlePlayEpisode(target, playingEpisodeList)
}

export const handleNextEpisode = () => stepEpisode('nextEpisode')
export const handlePreviousEpisode = () => stepEpisode('previousEpisode')

const NO_TITLE = { selectedVodItem: null, selectedSeriesItem: null, playingEpisodeList: [] }

export async function handlePlayRecording(recording: Recording): Promise<void> {
  const url = await localFileUrl(recording.filePath)
  play({ name: recording.channelName, url, id: recording.id }, { ...NO_TITLE, playingRecordingId: recording.id })
}

export async function handlePlayDownload(download: Download): Promise<void> {
  const url = await localFileUrl(download.filePath)
  play({ name: download.title, url, id: download.id }, { ...NO_TITLE, playingRecordingId: null })
}

/** Where the player's Back leads, decided when it is pressed. */
export function playerBackTarget(
  state: Pick<PlaybackState, 'playingRecordingId' | 'selectedSeriesItem' | 'selectedVodItem'>,
): DesktopScreen {
  if (state.playingRecordingId) return 'recordings'
  if (state.selectedSeriesItem) return 'series-detail'
  if (state.selectedVodItem) return 'movie-detail'
  return 'home'
}

export function handlePlayerBack(): void {
  showScreen(playerBackTarget(usePlaybackStore.getState()))
}
