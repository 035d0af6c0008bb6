import { expect, it } from 'vitest'
import { Baby, Clapperboard, Film, Gamepad2, Globe, LayoutGrid, Newspaper, Star, Trophy } from 'lucide-react'
import { badgeFor, categoryHash, metaForCategory } from './category-badge'

it.each([
  ['World News', Newspaper, 'indigo'],
  ['Sports Movies', Trophy, 'sky'],
  ['CINEMA HD', Film, 'purple'],
  ['Cartoons', Baby, 'amber'],
  ['TV Shows', Clapperboard, 'teal'],
  ['Nature', Globe, 'green'],
  ['Video games', Gamepad2, 'rose'],
  // No keyword: the hash of the name picks icon and colour by one index.
  ['UK', Clapperboard, 'indigo'],
  ['Uncategorized', Film, 'pink'],
])('%s gets its badge', (name, icon, color) => {
  const meta = metaForCategory(name)
  expect(meta.icon).toBe(icon)
  expect(meta.color.name).toBe(color)
})

it('hashes in unsigned 32-bit arithmetic', () => {
  expect(categoryHash('UK')).toBe(2710)
  expect(categoryHash('Uncategorized')).toBe(3_682_075_282)
  expect(categoryHash('')).toBe(0)
})

it('the synthetic groups have badges of their own, whatever a provider category is called', () => {
  expect(badgeFor('all', 'All Channels').icon).toBe(LayoutGrid)
  expect(badgeFor('favorites', 'Favorites')).toMatchObject({ icon: Star, filled: true })
  expect(badgeFor('category', 'Favorites').icon).not.toBe(Star)
})
