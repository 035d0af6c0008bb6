import { describe, expect, it } from 'vitest'
import { formatBytes, progressBarPercent, statusLabel } from './download-labels'

describe('download labels', () => {
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1 KB'],
    [1536, '2 KB'],
    [1_048_575, '1024 KB'],
    [1_048_576, '1.0 MB'],
    [13_107_200, '12.5 MB'],
    [1024 ** 3, '1.00 GB'],
    [5.5 * 1024 ** 3, '5.50 GB'],
  ])('formatBytes(%d) reads %s', (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text)
  })

  it.each([
    [{ status: 'downloading', bytesWritten: 500, totalBytes: 1000 }, 'Downloading… 50%', 50],
    [{ status: 'downloading', bytesWritten: 1500, totalBytes: 1000 }, 'Downloading… 150%', 100],
    [{ status: 'downloading', bytesWritten: 1234, totalBytes: 10_000 }, 'Downloading… 12%', 12],
    [{ status: 'downloading', bytesWritten: 1250, totalBytes: 10_000 }, 'Downloading… 13%', 13],
    [{ status: 'downloading', bytesWritten: 13_107_200, totalBytes: null }, 'Downloading… 12.5 MB', undefined],
    [{ status: 'downloading', bytesWritten: 10, totalBytes: 0 }, 'Downloading… 10 B', undefined],
    [{ status: 'completed', bytesWritten: 2048, totalBytes: 2048 }, 'Downloaded · 2 KB', undefined],
    [{ status: 'cancelled', bytesWritten: 5, totalBytes: 10 }, 'Cancelled', undefined],
    [
      { status: 'error', bytesWritten: 0, errorMessage: 'Server returned status 404' },
      'Server returned status 404',
      undefined,
    ],
    [{ status: 'error', bytesWritten: 0, errorMessage: null }, 'Failed', undefined],
  ] as const)('%o reads %s with a bar of %s', (download, label, bar) => {
    expect(statusLabel(download)).toBe(label)
    expect(progressBarPercent(download)).toBe(bar)
  })
})
