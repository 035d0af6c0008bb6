import { useMemo } from 'react'
import * as actions from '../download-actions'
import { useDownloadsErrorStore, type DownloadJobs } from '../download-actions'

/** The download actions the screens call, bound to the download hook's jobs, and the last failure's text. */
export function useDownloadActions(jobs: DownloadJobs) {
  const downloadsErrorMessage = useDownloadsErrorStore((state) => state.downloadsErrorMessage)
  const bound = useMemo(
    () => ({
      handleDownloadVod: actions.handleDownloadVod.bind(null, jobs),
      handleDownloadEpisode: actions.handleDownloadEpisode.bind(null, jobs),
      handleCancelDownload: actions.handleCancelDownload.bind(null, jobs),
      handleDeleteDownload: actions.handleDeleteDownload.bind(null, jobs),
    }),
    [jobs],
  )
  return { ...bound, downloadsErrorMessage }
}
