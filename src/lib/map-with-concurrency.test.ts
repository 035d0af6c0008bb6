import { describe, expect, it } from 'vitest'
import { mapWithConcurrency, runWithConcurrency } from './map-with-concurrency'

describe('mapWithConcurrency', () => {
  it('keeps input order and never exceeds the limit', async () => {
    let inFlight = 0
    let peak = 0
    const results = await mapWithConcurrency([30, 5, 20, 1, 10, 2, 15], 3, async (delay, index) => {
      inFlight += 1
      peak = Math.max(peak, inFlight)
      await new Promise((resolve) => setTimeout(resolve, delay))
      inFlight -= 1
      return `${index}:${delay}`
    })
    expect(results).toEqual(['0:30', '1:5', '2:20', '3:1', '4:10', '5:2', '6:15'])
    expect(peak).toBe(3)
  })

  it('starts nothing for no items', async () => {
    let calls = 0
    await expect(mapWithConcurrency([], 12, async () => ++calls)).resolves.toEqual([])
    expect(calls).toBe(0)
  })
})

describe('runWithConcurrency', () => {
  it('claims no index after a call said stop or failed', async () => {
    const claimed: number[] = []
    await runWithConcurrency(1e12, 4, async (index) => {
      claimed.push(index)
      return index < 9
    })
    expect(Math.max(...claimed)).toBeLessThan(14)
    claimed.length = 0
    const failing = runWithConcurrency(1e12, 4, async (index) => {
      claimed.push(index)
      if (index === 5) throw new Error('page 5')
    })
    await expect(failing).rejects.toThrow('page 5')
    expect(Math.max(...claimed)).toBeLessThan(10)
  })
})
