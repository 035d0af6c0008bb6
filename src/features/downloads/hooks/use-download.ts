import { useEffect, useMemo } from 'react'
import { cancelDownload, followDownloads, startDownload } from '../download-jobs'

/** Called once by the controller: starts and cancels downloads and follows them for the page's life. */
export function useDownload() {
  useEffect(() => followDownloads(), [])
  return useMemo(() => ({ start: startDownload, cancel: cancelDownload }), [])
}
