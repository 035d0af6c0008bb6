import { afterEach, expect, it, vi } from 'vitest'
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react'
import type { Recording } from '@/domain/jobs'
import { RecordingsScreen, type RecordingsScreenProps } from './recordings-screen'

afterEach(cleanup)

const row = (id: string, channelName: string, fields: Partial<Recording>): Recording => ({
  id,
  channelName,
  filePath: `/r/${id}.ts`,
  startedAt: Date.UTC(2024, 0, 31, 18, 5, 7),
  status: 'recording',
  ...fields,
})

const rows = [
  row('rec_3', 'Live One', {}),
  row('rec_2', 'Done Two', { status: 'stopped', durationSeconds: 3725 }),
  row('rec_1', 'Broken Three', { status: 'error', errorMessage: 'Segment request returned status 404' }),
]

function renderScreen(overrides: Partial<RecordingsScreenProps> = {}) {
  const props = {
    onBack: vi.fn(),
    recordings: rows,
    onPlay: vi.fn(),
    onDelete: vi.fn(),
    onStop: vi.fn(async () => null),
    ...overrides,
  }
  render(<RecordingsScreen {...props} />)
  return props
}

it('offers Stop while recording, Play once ended, and Delete always', () => {
  const props = renderScreen()
  const labels = screen.getAllByRole('button').map((button) => button.getAttribute('aria-label'))
  expect(labels).toEqual([
    'Back to Home',
    'Stop Live One',
    'Delete Live One',
    'Play Done Two',
    'Delete Done Two',
    'Delete Broken Three',
  ])
  expect(screen.getByText(/62:05 · Stopped$/)).toBeTruthy()
  expect(screen.getByText(/— · Segment request returned status 404$/)).toBeTruthy()
  fireEvent.click(screen.getByRole('button', { name: 'Stop Live One' }))
  fireEvent.click(screen.getByRole('button', { name: 'Play Done Two' }))
  fireEvent.click(screen.getByRole('button', { name: 'Delete Broken Three' }))
  expect(props.onStop).toHaveBeenCalledWith(rows[0])
  expect(props.onPlay).toHaveBeenCalledWith(rows[1])
  expect(props.onDelete).toHaveBeenCalledWith(rows[2])
})

it('says why a stop failed', async () => {
  renderScreen({ onStop: () => Promise.reject('No active recording with that id.') })
  fireEvent.click(screen.getByRole('button', { name: 'Stop Live One' }))
  await waitFor(() =>
    expect(screen.getByRole('alert').textContent).toBe('Failed to stop recording: No active recording with that id.'),
  )
})

it('explains where recordings come from while there are none', () => {
  renderScreen({ recordings: [] })
  expect(screen.getByRole('heading', { name: 'No recordings yet' })).toBeTruthy()
  expect(screen.getByText(/Start a recording from the Record button/)).toBeTruthy()
})
