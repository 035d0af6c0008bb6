import { afterEach, expect, it, vi } from 'vitest'
import { cleanup, fireEvent, render, screen } from '@testing-library/react'
import type { Download } from '@/domain/jobs'
import { DownloadsScreen } from './downloads-screen'

afterEach(cleanup)

const row = (id: string, title: string, fields: Partial<Download>): Download => ({
  id,
  title,
  sourceUrl: `http://vod/${id}.mp4`,
  filePath: `/d/${id}.mp4`,
  startedAt: 1,
  bytesWritten: 0,
  status: 'downloading',
  ...fields,
})

const rows = [
  row('dl_4', 'Running', { bytesWritten: 250, totalBytes: 1000 }),
  row('dl_3', 'Finished', { status: 'completed', bytesWritten: 1_048_576 }),
  row('dl_2', 'Stopped', { status: 'cancelled' }),
  row('dl_1', 'Broken', { status: 'error', errorMessage: 'Server returned status 500' }),
]

it('shows each row’s state with its own actions and a bar only while the size is known', () => {
  const props = { onBack: vi.fn(), onPlay: vi.fn(), onCancel: vi.fn(), onDelete: vi.fn() }
  render(<DownloadsScreen {...props} downloads={rows} />)
  expect(screen.getAllByRole('button').map((button) => button.getAttribute('aria-label'))).toEqual([
    'Back to Home',
    'Cancel download of Running',
    'Play Finished',
    'Delete Finished',
    'Delete Stopped',
    'Delete Broken',
  ])
  expect(screen.getByText('Downloading… 25%')).toBeTruthy()
  expect(screen.getByText('Downloaded · 1.0 MB')).toBeTruthy()
  expect(screen.getByText('Server returned status 500')).toBeTruthy()
  expect(screen.getAllByRole('progressbar').map((bar) => bar.getAttribute('aria-valuenow'))).toEqual(['25'])
  fireEvent.click(screen.getByRole('button', { name: 'Cancel download of Running' }))
  fireEvent.click(screen.getByRole('button', { name: 'Play Finished' }))
  fireEvent.click(screen.getByRole('button', { name: 'Delete Broken' }))
  expect(props.onCancel).toHaveBeenCalledWith(rows[0])
  expect(props.onPlay).toHaveBeenCalledWith(rows[1])
  expect(props.onDelete).toHaveBeenCalledWith(rows[3])
})

it('explains where downloads come from while there are none', () => {
  render(<DownloadsScreen onBack={vi.fn()} downloads={[]} onPlay={vi.fn()} onCancel={vi.fn()} onDelete={vi.fn()} />)
  expect(screen.getByRole('heading', { name: 'No downloads yet' })).toBeTruthy()
})
