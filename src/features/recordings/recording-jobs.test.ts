import { act, renderHook } from '@testing-library/react'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import type { Recording } from '@/domain/jobs'
import { freshStores } from '@/testing/fresh-stores'

const shell = vi.hoisted(async () => (await import('@/testing/fake-job-shell')).createFakeJobShell())
vi.mock('@shell/core', async () => (await shell).core)
vi.mock('@shell/event', async () => (await shell).event)
vi.mock('@/api/providers/stalker/stalker-api', () => ({
  resolveStalkerStreamUrl: async (url: string) =>
    `http://portal.test/live/${new URL(url).searchParams.get('cmd')}.m3u8`,
}))

const NOW = Date.UTC(2024, 0, 31, 18, 5, 7, 123)
const key = (suffix: string, profile = 'default') => `duvetrax:profile:${profile}:${suffix}`

/** A page (re)loaded while the host runs the recordings `running`. */
async function freshPage({ running = [] as string[] } = {}) {
  const host = await shell
  host.reset()
  host.answerRecorder()
  host.answers.set('running_recordings', () => running)
  const stores = await freshStores()
  const jobs = await import('./recording-jobs')
  const { useRecording } = await import('./hooks/use-recording')
  const stopFollowing = jobs.followRecordings()
  // Let the listener be installed.
  await vi.waitFor(() => expect(host.listenerCount('recording-finished')).toBe(1))
  // waitFor moves faked clocks on.
  vi.setSystemTime(NOW)
  const finish = (recordingId: string, status: string, error: string | null = null) =>
    act(() => host.emit('recording-finished', { recordingId, status, error }))
  return { host, ...stores, jobs, useRecording, stopFollowing, finish }
}

const rows = (page: Awaited<ReturnType<typeof freshPage>>) => page.useAppStore.getState().recordings

beforeEach(() => {
  localStorage.clear()
  vi.useFakeTimers({ now: NOW, toFake: ['Date'] })
  return () => vi.useRealTimers()
})

describe('recording a channel', () => {
  it('starts into the recordings folder, stops, and takes the end from the finished event', async () => {
    const page = await freshPage()
    const { result } = renderHook(() => page.useRecording())
    expect(result.current.activeRecordingId).toBeNull()

    await act(() => result.current.start('News: 24/7', 'https://logo/n.png', 'http://live.test/news.m3u8'))
    const outputPath = '/data/recordings/News_ 24_7 — 2024-01-31T18-05-07-123Z.ts'
    expect(page.host.invoke).toHaveBeenCalledWith('start_recording', {
      args: { url: 'http://live.test/news.m3u8', outputPath },
    })
    expect(result.current.activeRecordingId).toBe('rec_1')
    expect(rows(page)).toEqual([
      {
        id: 'rec_1',
        channelName: 'News: 24/7',
        channelLogo: 'https://logo/n.png',
        filePath: outputPath,
        startedAt: NOW,
        status: 'recording',
      },
    ])

    await act(() => result.current.stop())
    expect(page.host.invoke).toHaveBeenLastCalledWith('stop_recording', { recordingId: 'rec_1' })
    // The control stays active until the job reports its end.
    expect(result.current.activeRecordingId).toBe('rec_1')

    vi.setSystemTime(NOW + 59_600)
    page.finish('rec_1', 'stopped')
    expect(result.current.activeRecordingId).toBeNull()
    expect(rows(page)[0]).toMatchObject({ status: 'stopped', durationSeconds: 60, errorMessage: null })
    expect(JSON.parse(localStorage.getItem(key('recordings')) ?? '')).toEqual(rows(page))
  })

  it('the active recording outlives the player that started it', async () => {
    const page = await freshPage()
    const first = renderHook(() => page.useRecording())
    await act(() => first.result.current.start('News', undefined, 'http://live.test/news.m3u8'))
    first.unmount()
    const second = renderHook(() => page.useRecording())
    expect(second.result.current.activeRecordingId).toBe('rec_1')
    // The row follows the job although no player is shown.
    page.finish('rec_1', 'error', 'Segment request returned status 404')
    expect(rows(page)[0]).toMatchObject({ status: 'error', errorMessage: 'Segment request returned status 404' })
    expect(second.result.current.activeRecordingId).toBeNull()
  })

  it('records a portal channel from the stream the portal names for it', async () => {
    const page = await freshPage()
    await page.jobs.startRecording('Portal One', undefined, 'stalker://play?server=http%3A%2F%2Fp&mac=00%3A1A&cmd=ch1')
    expect(page.host.invoke).toHaveBeenCalledWith('start_recording', {
      args: {
        url: 'http://portal.test/live/ch1.m3u8',
        outputPath: expect.stringMatching(/^\/data\/recordings\/Portal One/),
      },
    })
  })

  it.each([
    ['recordings_directory', 'Could not create recordings directory: Permission denied (os error 13)'],
    ['start_recording', 'invalid args `args` for command `start_recording`: missing field `url`'],
  ])('a failing %s rejects the start with its text and adds nothing', async (command, failure) => {
    const page = await freshPage()
    page.host.answers.set(command, () => {
      throw failure
    })
    await expect(page.jobs.startRecording('News', undefined, 'http://live.test/news.m3u8')).rejects.toBe(failure)
    expect(rows(page)).toEqual([])
    expect(page.jobs.useActiveRecordingStore.getState().activeRecordingId).toBeNull()
  })
})

describe('finished events and stored rows', () => {
  it('an end heard before the start has answered is applied when the row is added', async () => {
    const page = await freshPage()
    page.host.answers.set('start_recording', () => {
      page.host.emit('recording-finished', {
        recordingId: 'rec_9',
        status: 'error',
        error: 'Server returned status 404',
      })
      return 'rec_9'
    })
    await page.jobs.startRecording('News', undefined, 'http://live.test/news.m3u8')
    expect(rows(page)[0]).toMatchObject({ id: 'rec_9', status: 'error', errorMessage: 'Server returned status 404' })
    expect(page.jobs.useActiveRecordingStore.getState().activeRecordingId).toBeNull()
  })

  it('an end for a deleted row changes nothing', async () => {
    const page = await freshPage()
    await page.jobs.startRecording('News', undefined, 'http://live.test/news.m3u8')
    page.useAppStore.getState().removeRecording('rec_1')
    page.finish('rec_1', 'stopped')
    expect(rows(page)).toEqual([])
  })

  it('rows whose job the host no longer runs read "Interrupted"; the others go on, the Record control takes back the latest and can stop it', async () => {
    const left = (id: string): Recording => ({
      id,
      channelName: 'Old',
      filePath: `/r/${id}.ts`,
      startedAt: 1,
      status: 'recording',
    })
    const done: Recording = { ...left('rec_00'), status: 'completed', durationSeconds: 5 }
    localStorage.setItem(key('recordings'), JSON.stringify([left('rec_0'), left('rec_9'), done]))
    const page = await freshPage({ running: ['rec_9'] })
    await vi.waitFor(() =>
      expect(rows(page)).toEqual([
        { ...left('rec_0'), status: 'error', errorMessage: 'Interrupted' },
        left('rec_9'),
        done,
      ]),
    )
    const { result } = renderHook(() => page.useRecording())
    expect(result.current.activeRecordingId).toBe('rec_9')

    await act(() => result.current.stop())
    expect(page.host.invoke).toHaveBeenLastCalledWith('stop_recording', { recordingId: 'rec_9' })
    page.finish('rec_9', 'stopped')
    expect(rows(page)[1]).toMatchObject({ id: 'rec_9', status: 'stopped', errorMessage: null })
    expect(result.current.activeRecordingId).toBeNull()
    await page.jobs.startRecording('News', undefined, 'http://live.test/news.m3u8')
    expect(rows(page)[0]).toMatchObject({ id: 'rec_1', status: 'recording' })
  })

  it('a job of another profile is brought up to date when that profile returns', async () => {
    const page = await freshPage()
    await page.jobs.startRecording('News', undefined, 'http://live.test/news.m3u8')
    const first = page.useProfileStore.getState().activeProfileId
    const kid = page.useProfileStore.getState().createProfile('Kid', true, '#fff')
    act(() => page.useProfileStore.getState().switchProfile(kid.id))
    expect(rows(page)).toEqual([])
    vi.setSystemTime(NOW + 10_000)
    page.finish('rec_1', 'stopped')
    act(() => page.useProfileStore.getState().switchProfile(first))
    expect(rows(page)[0]).toMatchObject({ id: 'rec_1', status: 'stopped', durationSeconds: 10 })
  })
})
