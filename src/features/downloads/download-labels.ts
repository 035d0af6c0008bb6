import type { Download } from '@/domain/jobs'

const KIB = 1024
const MIB = KIB * 1024
const GIB = MIB * 1024

/** Sizes in powers of 1024: whole bytes and KB, MB with one decimal, GB with two. */
export function formatBytes(bytes: number): string {
  if (bytes < KIB) return `${bytes} B`
  if (bytes < MIB) return `${(bytes / KIB).toFixed(0)} KB`
  if (bytes < GIB) return `${(bytes / MIB).toFixed(1)} MB`
  return `${(bytes / GIB).toFixed(2)} GB`
}

type Progress = Pick<Download, 'status' | 'bytesWritten' | 'totalBytes'>

/**
 * Whole percents written so far, uncapped; undefined while the size is unknown or the job is not
 * running. Whole percents as the label shows them: the bar moves only when the label does, as every
 * change of the screen is a frame drawn in software in the real window.
 */
function percentWritten({ status, bytesWritten, totalBytes }: Progress): number | undefined {
  if (status !== 'downloading' || !totalBytes) return undefined
  return Math.round((bytesWritten / totalBytes) * 100)
}

/** Width of the progress bar in whole percents, or undefined for no bar. */
export function progressBarPercent(download: Progress): number | undefined {
  const percent = percentWritten(download)
  return percent === undefined ? undefined : Math.min(100, percent)
}

export function statusLabel(download: Progress & Pick<Download, 'errorMessage'>): string {
  switch (download.status) {
    case 'downloading': {
      const percent = percentWritten(download)
      return `Downloading… ${percent === undefined ? formatBytes(download.bytesWritten) : `${percent}%`}`
    }
    case 'completed':
      return `Downloaded · ${formatBytes(download.bytesWritten)}`
    case 'cancelled':
      return 'Cancelled'
    case 'error':
      return download.errorMessage || 'Failed'
  }
}
