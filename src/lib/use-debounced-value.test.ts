import { afterEach, beforeEach, expect, it, vi } from 'vitest'
import { act, renderHook } from '@testing-library/react'
import { useDebouncedValue } from './use-debounced-value'

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

const advance = (ms: number) => act(() => vi.advanceTimersByTime(ms))

it('follows the value only once it has stood still for the delay (200 ms by default)', () => {
  const { result, rerender } = renderHook(({ value }) => useDebouncedValue(value), { initialProps: { value: '' } })
  expect(result.current).toBe('')
  rerender({ value: 'n' })
  advance(150)
  rerender({ value: 'ne' })
  advance(150)
  rerender({ value: 'new' })
  advance(199)
  expect(result.current).toBe('')
  advance(1)
  expect(result.current).toBe('new')
})

it('restarts the wait when the delay changes and drops the pending value on unmount', () => {
  const { result, rerender, unmount } = renderHook(({ value, delay }) => useDebouncedValue(value, delay), {
    initialProps: { value: 1, delay: 100 },
  })
  rerender({ value: 2, delay: 100 })
  advance(80)
  rerender({ value: 2, delay: 300 })
  advance(299)
  expect(result.current).toBe(1)
  advance(1)
  expect(result.current).toBe(2)

  rerender({ value: 3, delay: 300 })
  unmount()
  expect(vi.getTimerCount()).toBe(0)
})
