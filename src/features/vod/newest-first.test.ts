import { expect, it } from 'vitest'
import { newestFirst } from './newest-first'

it('keeps the 20 newest dated entries, equal dates in input order, never an undated one', () => {
  const dated = Array.from({ length: 25 }, (_, i) => ({ id: `m${i}`, addedAt: 1000 + i }))
  const entries: { id: string; addedAt?: number }[] = [{ id: 'undated' }, ...dated, { id: 'tie', addedAt: 1024 }]
  const newest = newestFirst(entries).map((entry) => entry.id)
  expect(newest).toHaveLength(20)
  expect(newest.slice(0, 3)).toEqual(['m24', 'tie', 'm23'])
  expect(newest.at(-1)).toBe('m6')
  expect(newestFirst(entries.slice(0, 1))).toEqual([])
})
