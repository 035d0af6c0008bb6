import { act, renderHook } from '@testing-library/react'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import type { Download } from '@/domain/jobs'
import { freshStores } from '@/testing/fresh-stores'

const shell = vi.hoisted(async () => (await import('@/testing/fake-job-shell')).createFakeJobShell())
vi.mock('@shell/core', async () => (await shell).core)
vi.mock('@shell/event', async () => (await shell).event)

const NOW = Date.UTC(2024, 0, 31, 18, 5, 7, 123)
const URL_MKV = 'http://vod.test/movie/u/p/1234.mkv'

/** A page (re)loaded while the host runs the downloads its `running` answer names. */
async function freshPage({ running = async (): Promise<string[]> => [] } = {}) {
  const host = await shell
  host.reset()
  host.answers.set('running_downloads', running)
  host.answers.set('downloads_directory', () => '/data/downloads')
  host.answers.set('cancel_download', () => null)
  host.answers.set('start_download', () => 'dl_1')
  const stores = await freshStores()
  const { useDownload } = await import('./hooks/use-download')
  const hook = renderHook(() => useDownload())
  await vi.waitFor(() => expect(host.listenerCount('download-finished')).toBe(1))
  vi.setSystemTime(NOW)
  const emit = (event: string, payload: object) => act(() => host.emit(event, payload))
  const rows = () => stores.useAppStore.getState().downloads
  return { host, ...stores, jobs: hook.result.current, hook, emit, rows }
}

beforeEach(() => {
  localStorage.clear()
  vi.useFakeTimers({ now: NOW, toFake: ['Date', 'setTimeout', 'clearTimeout'] })
  return () => vi.useRealTimers()
})

describe('downloads', () => {
  it('start into the downloads folder and mirror the progress and end', async () => {
    const page = await freshPage()
    await act(() => page.jobs.start('Film: Part 2', 'https://img/p.jpg', URL_MKV))
    const filePath = '/data/downloads/Film_ Part 2 — 2024-01-31T18-05-07-123Z.mkv'
    expect(page.host.invoke).toHaveBeenCalledWith('start_download', { args: { url: URL_MKV, outputPath: filePath } })
    expect(page.rows()).toEqual([
      {
        id: 'dl_1',
        title: 'Film: Part 2',
        poster: 'https://img/p.jpg',
        sourceUrl: URL_MKV,
        filePath,
        startedAt: NOW,
        bytesWritten: 0,
        status: 'downloading',
      },
    ])
    // Progress comes in batches of the latest per download; an end brings what waits with it.
    page.emit('download-progress', { downloadId: 'dl_1', bytesWritten: 400, totalBytes: 1000 })
    page.emit('download-progress', { downloadId: 'dl_1', bytesWritten: 500, totalBytes: 1000 })
    page.emit('download-progress', { downloadId: 'dl_other', bytesWritten: 9, totalBytes: null })
    expect(page.rows()[0].bytesWritten).toBe(0)
    act(() => vi.advanceTimersByTime(999))
    expect(page.rows()[0].bytesWritten).toBe(0)
    act(() => vi.advanceTimersByTime(1))
    expect(page.rows()[0]).toMatchObject({ bytesWritten: 500, totalBytes: 1000, status: 'downloading' })
    page.emit('download-progress', { downloadId: 'dl_1', bytesWritten: 1000, totalBytes: 1000 })
    page.emit('download-finished', { downloadId: 'dl_1', status: 'completed', error: null })
    expect(page.rows()[0]).toMatchObject({ bytesWritten: 1000, status: 'completed', errorMessage: null })
  })

  it('cancel asks the host; the row waits for the host’s "cancelled"', async () => {
    const page = await freshPage()
    await page.jobs.start('Film', undefined, URL_MKV)
    await page.jobs.cancel('dl_1')
    expect(page.host.invoke).toHaveBeenLastCalledWith('cancel_download', { downloadId: 'dl_1' })
    expect(page.rows()[0].status).toBe('downloading')
    page.emit('download-finished', { downloadId: 'dl_1', status: 'cancelled', error: null })
    expect(page.rows()[0].status).toBe('cancelled')
    page.host.answers.set('cancel_download', () => {
      throw 'No active download with that id.'
    })
    await expect(page.jobs.cancel('dl_0')).rejects.toBe('No active download with that id.')
  })

  it('progress and end heard before the start has answered are applied with the row', async () => {
    const page = await freshPage()
    page.host.answers.set('start_download', () => {
      page.host.emit('download-progress', { downloadId: 'dl_7', bytesWritten: 4096, totalBytes: null })
      page.host.emit('download-finished', { downloadId: 'dl_7', status: 'error', error: 'Server returned status 500' })
      return 'dl_7'
    })
    await page.jobs.start('Film', undefined, URL_MKV)
    expect(page.rows()[0]).toMatchObject({
      id: 'dl_7',
      bytesWritten: 4096,
      totalBytes: null,
      status: 'error',
      errorMessage: 'Server returned status 500',
    })
  })

  describe('rows left downloading when the page (re)loads', () => {
    const left = (id: string): Download => ({
      id,
      title: 'Old',
      sourceUrl: URL_MKV,
      filePath: `/d/${id}.mkv`,
      startedAt: 1,
      bytesWritten: 10,
      totalBytes: 100,
      status: 'downloading',
    })
    const interrupted = (id: string) => ({ ...left(id), status: 'error', errorMessage: 'Interrupted' })
    beforeEach(() => {
      const stored = [left('dl_7'), left('dl_8'), left('dl_9')]
      localStorage.setItem('duvetrax:profile:default:downloads', JSON.stringify(stored))
    })

    it('stay as they are until the host tells which still run; those go on and can be cancelled', async () => {
      let answer = (_ids: string[]) => {}
      const page = await freshPage({ running: () => new Promise((resolve) => (answer = resolve)) })
      expect(page.rows()).toEqual([left('dl_7'), left('dl_8'), left('dl_9')])
      // A job that ended while the host was being asked.
      page.emit('download-finished', { downloadId: 'dl_8', status: 'completed', error: null })
      answer(['dl_9'])
      await vi.waitFor(() => expect(page.rows()[0]).toEqual(interrupted('dl_7')))
      expect(page.rows().slice(1)).toEqual([{ ...left('dl_8'), status: 'completed', errorMessage: null }, left('dl_9')])

      await page.jobs.cancel('dl_9')
      expect(page.host.invoke).toHaveBeenLastCalledWith('cancel_download', { downloadId: 'dl_9' })
      page.emit('download-finished', { downloadId: 'dl_9', status: 'cancelled', error: null })
      expect(page.rows()[2]).toMatchObject({ id: 'dl_9', status: 'cancelled' })
    })

    it.each([
      ['the host runs none of them', async () => []],
      ['the host cannot tell', async () => Promise.reject('command running_downloads not found')],
    ])('read "Interrupted" when %s', async (_case, running) => {
      vi.spyOn(console, 'error').mockImplementation(() => {})
      const page = await freshPage({ running })
      await vi.waitFor(() => expect(page.rows()).toEqual(['dl_7', 'dl_8', 'dl_9'].map(interrupted)))
    })
  })

  it('a failing start rejects with the host’s text and adds nothing; unmounting stops following', async () => {
    const page = await freshPage()
    page.host.answers.set('downloads_directory', () => {
      throw 'Could not create downloads directory: Read-only file system (os error 30)'
    })
    await expect(page.jobs.start('Film', undefined, URL_MKV)).rejects.toMatch(/^Could not create downloads/)
    expect(page.rows()).toEqual([])
    page.hook.unmount()
    await vi.waitFor(() => expect(page.host.listenerCount('download-progress')).toBe(0))
  })
})
