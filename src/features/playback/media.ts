import { localFileUrl } from '@/api/host/files'
import { downloadHost, recordingHost } from '@/api/host/jobs'
import { getErrorMessage } from '@/lib/errors'
import type { Download, Recording } from '@/domain/jobs'
import type { Episode, VodItem } from '@/domain/vod'
import { useAppStore } from '@/features/app-state'
import { showScreen, type DesktopScreen } from '@/features/navigation'
import { episodeNeighbours } from './episodes'
import { handleSelectChannel, type Playable } from './selection'
import { usePlaybackStore, type PlaybackState } from './store'

/** The download hook's two operations, as the controller uses them. */
export interface DownloadJobs {
  start: (title: string, poster: string | undefined, url: string) => Promise<string>
  cancel: (id: string) => Promise<void>
}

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

function startDownload(jobs: DownloadJobs, title: string, poster: string | undefined, url: string): void {
  usePlaybackStore.setState({ downloadsErrorMessage: null })
  jobs.start(title, poster, url).catch((error: unknown) => {
    usePlaybackStore.setState({ downloadsErrorMessage: `Failed to start download: ${getErrorMessage(error)}` })
  })
  showScreen('downloads')
}

export function handleDownloadVod(jobs: DownloadJobs, item: VodItem): void {
  startDownload(jobs, item.name, item.poster, item.url)
}

export function handleDownloadEpisode(jobs: DownloadJobs, episode: Episode): void {
  startDownload(jobs, episode.title, episode.poster, episode.url)
}

export function handleCancelDownload(jobs: DownloadJobs, download: Download): void {
  // A row left from an earlier run has no job any more; there is nothing to tell.
  jobs.cancel(download.id).catch(() => {})
}

// The host's text for a file that no longer exists.
const FILE_GONE = '(os error 2)'

interface JobFileRemoval {
  /** Ends a job that still writes the file, before the file goes. */
  stopRunning: (() => Promise<unknown>) | null
  deleteFile: () => Promise<unknown>
  consoleText: string
  screenText: string
  errorSlice: 'recordingsErrorMessage' | 'downloadsErrorMessage'
  removeRow: () => void
}

async function removeJobFile(removal: JobFileRemoval): Promise<void> {
  usePlaybackStore.setState({ [removal.errorSlice]: null })
  await removal.stopRunning?.().catch(() => {})
  try {
    await removal.deleteFile()
  } catch (error) {
    console.error(removal.consoleText, error)
    const reason = getErrorMessage(error)
    if (!reason.includes(FILE_GONE)) {
      usePlaybackStore.setState({ [removal.errorSlice]: `${removal.screenText}${reason}` })
      return
    }
  }
  removal.removeRow()
}

export function handleDeleteRecording(recording: Recording): Promise<void> {
  return removeJobFile({
    stopRunning: recording.status === 'recording' ? () => recordingHost.end(recording.id) : null,
    deleteFile: () => recordingHost.remove(recording.filePath),
    consoleText: 'Failed to delete recording file:',
    screenText: 'Failed to delete recording: ',
    errorSlice: 'recordingsErrorMessage',
    removeRow: () => useAppStore.getState().removeRecording(recording.id),
  })
}

export function handleDeleteDownload(jobs: DownloadJobs, download: Download): Promise<void> {
  return removeJobFile({
    stopRunning: download.status === 'downloading' ? () => jobs.cancel(download.id) : null,
    deleteFile: () => downloadHost.remove(download.filePath),
    consoleText: 'Failed to delete download file:',
    screenText: 'Failed to delete download: ',
    errorSlice: 'downloadsErrorMessage',
    removeRow: () => useAppStore.getState().removeDownload(download.id),
  })
}
