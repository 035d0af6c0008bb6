import { beforeEach, describe, expect, it, vi } from 'vitest'
import type { Recording } from '@/domain/jobs'
import { useAppStore } from '@/features/app-state'
import { handleDeleteRecording, useRecordingsErrorStore } from './recording-actions'

const invoke = vi.fn()
vi.mock('@shell/core', () => ({ invoke: (...args: unknown[]) => invoke(...args) }))

const recording: Recording = {
  id: 'rec_1',
  channelName: 'News',
  filePath: '/r/news.ts',
  startedAt: 1,
  status: 'recording',
}
const rows = () => useAppStore.getState().recordings

beforeEach(() => {
  invoke.mockReset()
  useAppStore.setState({ recordings: [recording] })
  useRecordingsErrorStore.setState({ recordingsErrorMessage: null })
})

describe('deleting a recording', () => {
  it('a running recording is stopped before its file is deleted', async () => {
    invoke.mockResolvedValue(null)
    await handleDeleteRecording(recording)
    expect(invoke.mock.calls).toEqual([
      ['stop_recording', { recordingId: 'rec_1' }],
      ['delete_recording', { filePath: '/r/news.ts' }],
    ])
    expect(rows()).toEqual([])
  })

  it.each([
    [
      'a file already gone: the row goes',
      'Could not delete recording file: No such file or directory (os error 2)',
      [],
    ],
    [
      'any other failure: the row stays and says why',
      'Could not delete recording file: Permission denied (os error 13)',
      [recording],
    ],
  ])('%s', async (_case, failure, expected) => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    invoke.mockImplementation((command: string) =>
      command === 'delete_recording' ? Promise.reject(failure) : Promise.resolve(null),
    )
    await handleDeleteRecording(recording)
    expect(rows()).toEqual(expected)
    expect(useRecordingsErrorStore.getState().recordingsErrorMessage).toBe(
      expected.length ? `Failed to delete recording: ${failure}` : null,
    )
    expect(console.error).toHaveBeenCalledWith('Failed to delete recording file:', failure)
  })
})
