import { afterEach, describe, expect, it, vi } from 'vitest'
import { downloadHost, recordingHost } from './jobs'

const shell = vi.hoisted(() => ({
  invoke: vi.fn(),
  handlers: new Map<string, (event: { event: string; payload: unknown }) => void>(),
}))
vi.mock('@shell/core', () => ({ invoke: shell.invoke }))
vi.mock('@shell/event', () => ({
  listen: (event: string, handler: (event: { event: string; payload: unknown }) => void) => {
    shell.handlers.set(event, handler)
    return Promise.resolve(() => shell.handlers.delete(event))
  },
}))

afterEach(() => {
  shell.handlers.clear()
  shell.invoke.mockReset()
})

const kinds = [
  [
    'recording',
    recordingHost,
    ['recordings_directory', 'start_recording', 'stop_recording', 'delete_recording', 'running_recordings'],
    'recordingId',
  ],
  [
    'download',
    downloadHost,
    ['downloads_directory', 'start_download', 'cancel_download', 'delete_download', 'running_downloads'],
    'downloadId',
  ],
] as const

describe.each(kinds)('the %s commands', (_kind, host, [directory, start, end, remove, running], idKey) => {
  it('send the argument objects the host reads and check its answers', async () => {
    shell.invoke
      .mockResolvedValueOnce('/data/jobs')
      .mockResolvedValueOnce('job_1')
      .mockResolvedValueOnce(null)
      .mockResolvedValueOnce(null)
      .mockResolvedValueOnce(['job_1'])
    await expect(host.directory()).resolves.toBe('/data/jobs')
    await expect(host.start({ url: 'http://a/s.m3u8', outputPath: '/data/jobs/a.ts' })).resolves.toBe('job_1')
    await host.end('job_1')
    await host.remove('/data/jobs/a.ts')
    await expect(host.running()).resolves.toEqual(['job_1'])
    expect(shell.invoke.mock.calls).toEqual([
      [directory, {}],
      [start, { args: { url: 'http://a/s.m3u8', outputPath: '/data/jobs/a.ts' } }],
      [end, { [idKey]: 'job_1' }],
      [remove, { filePath: '/data/jobs/a.ts' }],
      [running, {}],
    ])
  })

  it('reject an answer of the wrong shape like a failed command', async () => {
    shell.invoke.mockResolvedValueOnce(42)
    await expect(host.start({ url: 'u', outputPath: 'p' })).rejects.toThrow()
  })
})

describe('job events', () => {
  it('hand on checked payloads only', async () => {
    const finished = vi.fn()
    vi.spyOn(console, 'warn').mockImplementation(() => {})
    const unlisten = await downloadHost.onFinished(finished)
    const deliver = (payload: unknown) =>
      shell.handlers.get('download-finished')?.({ event: 'download-finished', payload })
    deliver({ downloadId: 'dl_1', status: 'cancelled', error: null })
    deliver({ downloadId: 'dl_2', status: 'stopped', error: null })
    deliver({ downloadId: 'dl_3' })
    expect(finished.mock.calls).toEqual([[{ downloadId: 'dl_1', status: 'cancelled', error: null }]])
    unlisten()
    expect(shell.handlers.has('download-finished')).toBe(false)
  })

  it('listen under the host event names', async () => {
    const progress = vi.fn()
    await recordingHost.onProgress(progress)
    shell.handlers.get('recording-progress')?.({
      event: 'recording-progress',
      payload: { recordingId: 'rec_1', segmentCount: 3, bytesWritten: 564000 },
    })
    expect(progress).toHaveBeenCalledWith({ recordingId: 'rec_1', segmentCount: 3, bytesWritten: 564000 })
  })
})
