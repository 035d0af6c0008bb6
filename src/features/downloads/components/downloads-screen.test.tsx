import { Profiler } from 'react'
import { afterEach, beforeEach, expect, it, vi } from 'vitest'
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import type { Download } from '@/domain/jobs'
import { useAppStore } from '@/features/app-state'
import { DownloadsScreen } from './downloads-screen'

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

const store = () => useAppStore.getState()
const renderScreen = (onRender = vi.fn()) => {
  const props = { onBack: vi.fn(), onPlay: vi.fn(), onCancel: vi.fn(), onDelete: vi.fn() }
  render(
    <Profiler id="downloads" onRender={onRender}>
      <DownloadsScreen {...props} />
    </Profiler>,
  )
  return props
}
const buttonLabels = () => screen.getAllByRole('button').map((button) => button.getAttribute('aria-label'))
const barValues = () => screen.queryAllByRole('progressbar').map((bar) => bar.getAttribute('aria-valuenow'))

beforeEach(() => useAppStore.setState({ downloads: [] }))
afterEach(cleanup)

it('shows each row’s state with its own actions and a bar only while the size is known', () => {
  useAppStore.setState({ downloads: rows })
  const props = renderScreen()
  expect(buttonLabels()).toEqual([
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
  expect(barValues()).toEqual(['25'])
  fireEvent.click(screen.getByRole('button', { name: 'Cancel download of Running' }))
  fireEvent.click(screen.getByRole('button', { name: 'Play Finished' }))
  fireEvent.click(screen.getByRole('button', { name: 'Delete Broken' }))
  expect(props.onCancel).toHaveBeenCalledWith(rows[0])
  expect(props.onPlay).toHaveBeenCalledWith(rows[1])
  expect(props.onDelete).toHaveBeenCalledWith(rows[3])
})

it('follows the stored list: progress, an end, a new row on top and a removed one', () => {
  useAppStore.setState({ downloads: rows.slice(0, 2) })
  const commits = vi.fn()
  const props = renderScreen(commits)
  act(() => store().updateDownload('dl_4', { bytesWritten: 500 }))
  expect(screen.getByText('Downloading… 50%')).toBeTruthy()
  expect(barValues()).toEqual(['50'])
  // Progress that shows no differently redraws nothing.
  commits.mockClear()
  act(() => store().updateDownload('dl_4', { bytesWritten: 504 }))
  expect(commits).not.toHaveBeenCalled()

  act(() => store().addDownload(row('dl_5', 'Newest', { bytesWritten: 2048 })))
  act(() => store().removeDownload('dl_3'))
  act(() => store().updateDownload('dl_4', { status: 'completed', bytesWritten: 1000 }))
  expect(buttonLabels()).toEqual(['Back to Home', 'Cancel download of Newest', 'Play Running', 'Delete Running'])
  expect(screen.getByText('Downloading… 2 KB')).toBeTruthy()
  expect(barValues()).toEqual([])
  fireEvent.click(screen.getByRole('button', { name: 'Play Running' }))
  expect(props.onPlay).toHaveBeenCalledWith({ ...rows[0], status: 'completed', bytesWritten: 1000 })
})

it('explains where downloads come from while there are none', () => {
  renderScreen()
  expect(screen.getByRole('heading', { name: 'No downloads yet' })).toBeTruthy()
})
