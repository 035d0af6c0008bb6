import { describe, expect, it } from 'vitest'
import type { Channel } from './channel'
import { findFirstSelectableChannel, groupChannelsByCategory, sortChannelsFlat } from './channel-order'

const channel = (name: string, group?: string, url = `http://h/${name}`): Channel =>
  group === undefined ? { name, url } : { name, url, group }

describe('groupChannelsByCategory', () => {
  it('puts channels without a group, or with an empty one, under Uncategorized in input order', () => {
    const a = channel('A', 'News')
    const b = channel('B')
    const c = channel('C', '')
    const d = channel('D', 'News')
    expect([...groupChannelsByCategory([a, b, c, d])]).toEqual([
      ['News', [a, d]],
      ['Uncategorized', [b, c]],
    ])
  })
})

describe('sortChannelsFlat', () => {
  it('sorts by the locale collation, keeps equal names in order and leaves the input alone', () => {
    const first = channel('Échos', undefined, 'http://h/1')
    const second = channel('Échos', undefined, 'http://h/2')
    const input = [channel('zeta'), second, channel('Eagle'), first, channel('F')]
    const sorted = sortChannelsFlat(input)
    expect(sorted.map((c) => c.name)).toEqual(['Eagle', 'Échos', 'Échos', 'F', 'zeta'])
    expect(sorted.slice(1, 3)).toEqual([second, first])
    expect(input[0].name).toBe('zeta')
  })
})

describe('findFirstSelectableChannel', () => {
  const alpha = channel('Alpha', 'Adult')
  const bravo = channel('Bravo')
  const charlie = channel('Charlie', 'News')
  const all = [charlie, bravo, alpha]
  const lockedAdult = (c: Channel) => c.group === 'Adult'
  const lockedAll = () => true
  const lockedNone = () => false

  it.each([
    ['nothing hidden or locked', [], false, lockedNone, alpha],
    ['a locked category skipped', [], false, lockedAdult, bravo],
    ['the lock open', [], true, lockedAdult, alpha],
    ['hidden Uncategorized', ['Uncategorized'], false, lockedAdult, charlie],
    ['every category hidden, lock open', ['Adult', 'Uncategorized', 'News'], true, lockedAll, alpha],
    ['every channel locked, lock closed', [], false, lockedAll, alpha],
    ['unlocked ones all hidden: hidden beats locked', ['Uncategorized', 'News'], false, lockedAdult, bravo],
  ] as const)('%s', (_, hidden, unlocked, isLocked, expected) => {
    expect(findFirstSelectableChannel(all, hidden, unlocked, isLocked)).toBe(expected)
  })

  it('returns null for no channels', () => {
    expect(findFirstSelectableChannel([], [], true, lockedNone)).toBeNull()
  })
})
