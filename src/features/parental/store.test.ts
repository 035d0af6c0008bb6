import { beforeEach, describe, expect, it } from 'vitest'
import { hashPin } from '@/domain/parental-lock'
import { freshStores, refuseStorageWrites } from '@/testing/fresh-stores'

const KEY = 'duvetrax:profile:default:parentalLock'
const stored = () => JSON.parse(localStorage.getItem(KEY) ?? 'null')

beforeEach(() => localStorage.clear())

describe('reading', () => {
  it('keeps stored members and defaults the missing or damaged ones', async () => {
    localStorage.setItem(KEY, JSON.stringify({ pinHash: 'abc', lockedGroups: ['News', 3], lockedVodCategories: 'x' }))
    const { useParentalStore } = await freshStores()
    expect(useParentalStore.getState()).toMatchObject({
      pinHash: 'abc',
      lockedGroups: ['News'],
      lockedChannelUrls: [],
      lockedVodCategories: [],
      lockedVodIds: [],
      isUnlocked: false,
    })
  })

  it.each(['', 'null', '[1,2]', '{bad', '7'])('reads %j as the empty configuration', async (value) => {
    localStorage.setItem(KEY, value)
    const { useParentalStore } = await freshStores()
    expect(useParentalStore.getState()).toMatchObject({ pinHash: null, lockedGroups: [], lockedVodIds: [] })
  })
})

describe('PIN', () => {
  it('is still required after a restart, and only the right one unlocks', async () => {
    let { useParentalStore } = await freshStores()
    expect(await useParentalStore.getState().verifyPin('1234')).toBe(false)
    expect(useParentalStore.getState().isUnlocked).toBe(false)

    await useParentalStore.getState().setPin('1234')
    expect(stored()).toEqual({
      pinHash: await hashPin('1234'),
      lockedGroups: [],
      lockedChannelUrls: [],
      lockedVodCategories: [],
      lockedVodIds: [],
    })
    expect(localStorage.getItem(KEY)).toMatch(/^\{"pinHash":"[0-9a-f]{64}","lockedGroups":\[\]/)

    ;({ useParentalStore } = await freshStores())
    expect(useParentalStore.getState().isUnlocked).toBe(false)
    expect(await useParentalStore.getState().verifyPin('4321')).toBe(false)
    expect(useParentalStore.getState().isUnlocked).toBe(false)
    expect(await useParentalStore.getState().verifyPin('1234')).toBe(true)
    expect(useParentalStore.getState().isUnlocked).toBe(true)
  })

  it('changes or clears only with the current PIN and keeps the lists and the unlock state', async () => {
    const { useParentalStore } = await freshStores()
    const parental = () => useParentalStore.getState()
    await parental().setPin('1234')
    parental().toggleLockedGroup('News')

    expect(await parental().changePin('0000', '5678')).toBe(false)
    expect(await parental().changePin('', '5678')).toBe(false)
    expect(await parental().changePin('1234', '5678')).toBe(true)
    expect(parental().pinHash).toBe(await hashPin('5678'))

    expect(await parental().clearPin('1234')).toBe(false)
    expect(await parental().clearPin('5678')).toBe(true)
    expect(parental()).toMatchObject({ pinHash: null, lockedGroups: ['News'], isUnlocked: false })
    expect(stored()).toMatchObject({ pinHash: null, lockedGroups: ['News'] })
  })

  it('asks nothing when no PIN is set', async () => {
    const { useParentalStore } = await freshStores()
    expect(await useParentalStore.getState().clearPin('anything')).toBe(true)
    expect(await useParentalStore.getState().changePin('', '1234')).toBe(true)
    expect(useParentalStore.getState().pinHash).toBe(await hashPin('1234'))
  })

  it('lands a digest that finishes after a profile switch on the profile it was started for', async () => {
    const { useProfileStore, useParentalStore } = await freshStores()
    const kid = useProfileStore.getState().createProfile('Kid', true, '#3B82F6')
    const pending = useParentalStore.getState().setPin('1234')
    useProfileStore.getState().switchProfile(kid.id)
    await pending
    expect(useParentalStore.getState().pinHash).toBeNull()
    expect(stored().pinHash).toBe(await hashPin('1234'))
    expect(localStorage.getItem(`duvetrax:profile:${kid.id}:parentalLock`)).toBeNull()
  })
})

describe('locks and profiles', () => {
  it('toggles every occurrence and persists the whole object', async () => {
    localStorage.setItem(KEY, JSON.stringify({ pinHash: null, lockedGroups: ['A', 'B', 'A'], lockedVodIds: ['9'] }))
    const { useParentalStore } = await freshStores()
    useParentalStore.getState().toggleLockedGroup('A')
    useParentalStore.getState().toggleLockedVodCategory('3')
    expect(stored()).toEqual({
      pinHash: null,
      lockedGroups: ['B'],
      lockedChannelUrls: [],
      lockedVodCategories: ['3'],
      lockedVodIds: ['9'],
    })
  })

  it('ends an unlock on a profile switch; switching back needs the PIN again', async () => {
    const { useProfileStore, useParentalStore } = await freshStores()
    await useParentalStore.getState().setPin('1234')
    await useParentalStore.getState().verifyPin('1234')
    const kid = useProfileStore.getState().createProfile('Kid', true, '#3B82F6')

    useProfileStore.getState().switchProfile(kid.id)
    expect(useParentalStore.getState()).toMatchObject({ pinHash: null, isUnlocked: false })
    useParentalStore.getState().toggleLockedGroup('Kids')
    useProfileStore.getState().switchProfile('default')
    expect(useParentalStore.getState()).toMatchObject({
      pinHash: await hashPin('1234'),
      lockedGroups: [],
      isUnlocked: false,
    })
    expect(JSON.parse(localStorage.getItem(`duvetrax:profile:${kid.id}:parentalLock`) ?? '').lockedGroups).toEqual([
      'Kids',
    ])
  })

  it('raises a refused write before the state changes', async () => {
    const { useParentalStore } = await freshStores()
    refuseStorageWrites()
    await expect(useParentalStore.getState().setPin('1234')).rejects.toThrow(/quota/)
    expect(() => useParentalStore.getState().toggleLockedGroup('News')).toThrow(/quota/)
    expect(useParentalStore.getState()).toMatchObject({ pinHash: null, lockedGroups: [] })
  })
})
