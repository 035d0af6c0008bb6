import { describe, expect, it } from 'vitest'
import { forEachInSlices, SLICE_MS } from './time-slices'

describe('forEachInSlices', () => {
  // A clock that moves a quarter of a millisecond per step: the clock is read every 64 steps.
  function run(count: number, stopAt?: number) {
    let clock = 0
    const seen: number[] = []
    const pausedAfter: number[] = []
    const done = forEachInSlices(
      count,
      (index) => {
        clock += 0.25
        seen.push(index)
        return index !== stopAt
      },
      async () => void pausedAfter.push(seen.length),
      () => clock,
    )
    return { done, seen, pausedAfter }
  }

  it('runs every step in order, pausing once a slice has run its time, never after the last', async () => {
    const { done, seen, pausedAfter } = run(200)
    expect(await done).toBe(true)
    expect(seen).toEqual([...Array(200).keys()])
    // 64 steps take 16 ms, more than a slice: a pause after each 64, none at the end.
    expect(SLICE_MS).toBeLessThan(16)
    expect(pausedAfter).toEqual([64, 128, 192])
    const exact = run(192)
    await exact.done
    expect(exact.pausedAfter).toEqual([64, 128])
  })

  it('stops where a step answers false', async () => {
    const { done, seen } = run(200, 70)
    expect(await done).toBe(false)
    expect(seen).toHaveLength(71)
  })
})
