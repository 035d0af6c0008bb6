import { act, cleanup, renderHook, waitFor } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import type { EpgProgramme } from '../lib/epg-programme'
import { useChannelProgrammes } from './use-channel-programmes'
import { REFRESH_INTERVAL_MS, useCurrentProgramme } from './use-current-programme'

// Reads the test answers by hand, so that their order can be chosen.
const reads = vi.hoisted(() => [] as { channelId: string; answer: (list: EpgProgramme[]) => void }[])
vi.mock('../lib/epg-db', () => ({
  getProgrammesForChannel: (channelId: string) =>
    new Promise<EpgProgramme[]>((answer) => reads.push({ channelId, answer })),
}))

const show = (channelId: string, title: string, start: number, stop: number): EpgProgramme => ({
  channelId,
  title,
  start,
  stop,
})

async function answer(index: number, list: EpgProgramme[]) {
  await act(async () => reads[index].answer(list))
}

afterEach(() => {
  cleanup()
  reads.length = 0
  vi.useRealTimers()
})

describe('useChannelProgrammes', () => {
  it('sorts by start, drops another channel’s list at once and ignores an overtaken read', async () => {
    const hook = renderHook(({ id, version }) => useChannelProgrammes(id, version), {
      initialProps: { id: 'a' as string | undefined, version: 0 },
    })
    await answer(0, [show('a', 'late', 20, 30), show('a', 'early', 10, 20)])
    expect(hook.result.current.map((p) => p.title)).toEqual(['early', 'late'])

    hook.rerender({ id: 'b', version: 0 })
    expect(hook.result.current).toEqual([])
    hook.rerender({ id: 'c', version: 0 })
    await answer(2, [show('c', 'c-show', 1, 2)])
    await answer(1, [show('b', 'b-show', 1, 2)])
    expect(hook.result.current.map((p) => p.title)).toEqual(['c-show'])

    // A new guide version reads again for the same channel.
    hook.rerender({ id: 'c', version: 1 })
    await answer(3, [show('c', 'c-new', 1, 2)])
    expect(hook.result.current.map((p) => p.title)).toEqual(['c-new'])

    hook.rerender({ id: undefined, version: 1 })
    expect(hook.result.current).toEqual([])
    expect(reads).toHaveLength(4)
  })
})

describe('useCurrentProgramme', () => {
  it('moves on to the next programme within a minute, without reading again', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'Date'] })
    const now = Date.UTC(2024, 0, 1, 10, 30)
    vi.setSystemTime(now)
    const first = show('a', 'first', now - 30 * 60_000, now + 30_000)
    const second = show('a', 'second', now + 30_000, now + 3_600_000)
    const hook = renderHook(() => useCurrentProgramme('a', 0))
    await answer(0, [second, first])
    expect(hook.result.current).toEqual({
      programme: first,
      next: second,
      progress: (30 * 60_000) / (30 * 60_000 + 30_000),
    })
    await act(async () => vi.advanceTimersByTime(REFRESH_INTERVAL_MS))
    expect(hook.result.current.programme).toBe(second)
    expect(reads).toHaveLength(1)
  })

  it('shows nothing for a channel without entries, also right after one that had a programme', async () => {
    const now = Date.now()
    const hook = renderHook(({ id }) => useCurrentProgramme(id), { initialProps: { id: 'a' } })
    await answer(0, [show('a', 'on air', now - 1000, now + 60_000)])
    await waitFor(() => expect(hook.result.current.programme?.title).toBe('on air'))
    hook.rerender({ id: 'movie-42' })
    expect(hook.result.current.programme).toBeNull()
    await answer(1, [])
    expect(hook.result.current).toEqual({ programme: null, next: null, progress: 0 })
  })
})
