import { act, renderHook, waitFor } from '@testing-library/react'
import { StrictMode } from 'react'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import type { DownloadEvent } from '@/api/host/updater'
import { useAutoUpdate } from './use-auto-update'

const updater = vi.hoisted(() => ({
  check: vi.fn(),
  relaunch: vi.fn(async () => {}),
}))
vi.mock('@/api/host/updater', () => ({ checkForUpdate: updater.check, relaunchApp: updater.relaunch }))

type Install = (onEvent: (event: DownloadEvent) => void) => Promise<void>

function offer(install: Install, body?: string) {
  updater.check.mockResolvedValue({ version: '0.1.15', body, downloadAndInstall: vi.fn(install) })
}

async function launched() {
  const hook = renderHook(() => useAutoUpdate(), { wrapper: StrictMode })
  await waitFor(() => expect(hook.result.current.state.status).not.toBe('checking'))
  return hook
}

beforeEach(() => {
  updater.check.mockReset()
  updater.relaunch.mockClear()
})

describe('checking', () => {
  it.each([
    [
      'a newer release',
      () => offer(async () => {}, 'Faster guide'),
      { status: 'available', version: '0.1.15', body: 'Faster guide' },
    ],
    ['a release without notes', () => offer(async () => {}), { status: 'available', version: '0.1.15' }],
    ['no newer release', () => updater.check.mockResolvedValue(null), { status: 'up-to-date' }],
    [
      'a plain-text failure of the shell',
      () => updater.check.mockRejectedValue('error sending request for url (https://u)'),
      { status: 'error', message: 'Could not check for updates.' },
    ],
    ['an error object', () => updater.check.mockRejectedValue(new Error('boom')), { status: 'error', message: 'boom' }],
  ])('silently once at launch, also under StrictMode: %s', async (_case, arrange, state) => {
    arrange()
    const { result } = await launched()
    expect(result.current.state).toEqual(state)
    expect(updater.check).toHaveBeenCalledTimes(1)
  })

  it('checks again on request, through "checking"', async () => {
    updater.check.mockRejectedValue('offline')
    const { result } = await launched()
    let answer!: (value: null) => void
    updater.check.mockReturnValue(new Promise((resolve) => (answer = resolve)))
    act(() => void result.current.checkNow())
    expect(result.current.state).toEqual({ status: 'checking' })
    await act(async () => answer(null))
    expect(result.current.state).toEqual({ status: 'up-to-date' })
  })
})

describe('installing', () => {
  // The installer's download, driven by the test one event at a time.
  async function installing() {
    let emit!: (event: DownloadEvent) => void
    let finish!: () => void
    offer((onEvent) => {
      emit = onEvent
      return new Promise<void>((resolve) => (finish = resolve))
    })
    const hook = await launched()
    act(() => void hook.result.current.installAndRestart())
    const state = (event: DownloadEvent) => {
      act(() => emit(event))
      return hook.result.current.state
    }
    return { hook, state, finish: () => act(async () => finish()) }
  }

  it('reports progress, never above 1, then restarts', async () => {
    const install = await installing()
    expect(install.state({ event: 'Started', data: { contentLength: 100 } })).toMatchObject({ progress: 0 })
    expect(install.state({ event: 'Progress', data: { chunkLength: 40 } })).toMatchObject({ progress: 0.4 })
    expect(install.state({ event: 'Progress', data: { chunkLength: 80 } })).toEqual({
      status: 'downloading',
      version: '0.1.15',
      progress: 1,
    })
    expect(install.state({ event: 'Finished' })).toEqual({ status: 'ready-to-restart', version: '0.1.15' })
    await install.finish()
    expect(updater.relaunch).toHaveBeenCalledTimes(1)
  })

  it('keeps progress at 0 without a content length', async () => {
    const install = await installing()
    install.state({ event: 'Started', data: { contentLength: null } })
    expect(install.state({ event: 'Progress', data: { chunkLength: 4096 } })).toMatchObject({ progress: 0 })
  })

  it('turns "downloading" at once; a second press starts nothing', async () => {
    let finish!: () => void
    offer(() => new Promise<void>((resolve) => (finish = resolve)))
    const { result } = await launched()
    act(() => void result.current.installAndRestart())
    expect(result.current.state).toEqual({ status: 'downloading', version: '0.1.15', progress: 0 })
    act(() => void result.current.installAndRestart())
    const update = await updater.check.mock.results[0].value
    expect(update.downloadAndInstall).toHaveBeenCalledTimes(1)
    await act(async () => finish())
    expect(updater.relaunch).toHaveBeenCalledTimes(1)
  })

  it('a refused installer ends in "Update failed to install." and may be tried again', async () => {
    offer(() => Promise.reject("The update's signature is not valid: it does not match the downloaded file"))
    const { result } = await launched()
    await act(() => result.current.installAndRestart())
    expect(result.current.state).toEqual({ status: 'error', message: 'Update failed to install.' })
    await act(() => result.current.installAndRestart())
    const update = await updater.check.mock.results[0].value
    expect(update.downloadAndInstall).toHaveBeenCalledTimes(2)
    expect(updater.relaunch).not.toHaveBeenCalled()
  })

  it('does nothing before a check has found an update', async () => {
    updater.check.mockResolvedValue(null)
    const { result } = await launched()
    await act(() => result.current.installAndRestart())
    expect(result.current.state).toEqual({ status: 'up-to-date' })
  })
})
