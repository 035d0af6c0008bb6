import { describe, expect, it } from 'vitest'
import { hashPin, isChannelLocked, isLockEnforced, isVodLocked } from './parental-lock'

describe('hashPin', () => {
  it('is the lower-case hex SHA-256 of the UTF-8 bytes, untrimmed', async () => {
    expect(await hashPin('1234')).toBe('03ac674216f3e15c761ee1a5e255f067953623c8b388b4459e13f978d7c846f4')
    expect(await hashPin('')).toBe('e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855')
    expect(await hashPin('é')).toBe(await hashPin('\u00e9'))
    expect(await hashPin(' 1234')).not.toBe(await hashPin('1234'))
  })
})

describe('lock tests', () => {
  it.each([
    ['its URL is locked', { url: 'http://a/1', group: 'News' }, [], ['http://a/1'], true],
    ['its group is locked', { url: 'http://a/1', group: 'News' }, ['News'], [], true],
    ['group match is case-sensitive', { url: 'http://a/1', group: 'news' }, ['News'], [], false],
    ['no group counts as Uncategorized', { url: 'http://a/1' }, ['Uncategorized'], [], true],
    ['an empty group counts as Uncategorized', { url: 'http://a/1', group: '' }, ['Uncategorized'], [], true],
    ['nothing matches', { url: 'http://a/1', group: 'News' }, ['Sports'], ['http://a/2'], false],
  ])('a channel is locked when %s', (_case, channel, groups, urls, expected) => {
    expect(isChannelLocked(channel, groups, urls)).toBe(expected)
  })

  it('locks a title by its id or its category id', () => {
    expect(isVodLocked({ id: '7', categoryId: '3' }, ['3'], [])).toBe(true)
    expect(isVodLocked({ id: '7', categoryId: '3' }, [], ['7'])).toBe(true)
    expect(isVodLocked({ id: '7', categoryId: '3' }, ['4'], ['8'])).toBe(false)
  })

  it.each([
    [null, false, false],
    [null, true, false],
    ['hash', false, true],
    ['hash', true, false],
  ])('with pinHash %s and unlocked %s the locks apply: %s', (pinHash, isUnlocked, expected) => {
    expect(isLockEnforced({ pinHash, isUnlocked })).toBe(expected)
  })
})
