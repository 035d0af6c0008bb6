import { beforeEach, describe, expect, it, vi } from 'vitest'
import { freshStores, refuseStorageWrites, storedEntries } from '@/testing/fresh-stores'

const NOW = 1_700_000_000_000

beforeEach(() => {
  localStorage.clear()
  vi.useFakeTimers({ now: NOW, toFake: ['Date'] })
  return () => vi.useRealTimers()
})

const defaultProfile = { id: 'default', name: 'Default', isKids: false, avatarColor: '#E0208B', createdAt: NOW }

describe('start-up', () => {
  it('starts a fresh installation with the Default profile active and both keys written', async () => {
    const { useProfileStore } = await freshStores()
    expect(useProfileStore.getState()).toMatchObject({ profiles: [defaultProfile], activeProfileId: 'default' })
    expect(storedEntries()).toEqual({
      'duvetrax:profiles': JSON.stringify([defaultProfile]),
      'duvetrax:activeProfileId': 'default',
    })
  })

  it('copies legacy data into profile "default", keeps the legacy keys and never overwrites current data', async () => {
    localStorage.setItem('iptvFavorites', '["http://a/1"]')
    localStorage.setItem('darkMode', 'false')
    localStorage.setItem('vodProgress', '{}')
    await freshStores()
    expect(localStorage.getItem('duvetrax:profile:default:favorites')).toBe('["http://a/1"]')
    expect(localStorage.getItem('duvetrax:profile:default:darkMode')).toBe('false')
    expect(localStorage.getItem('duvetrax:profile:default:vodProgress')).toBe('{}')
    expect(localStorage.getItem('duvetrax:profile:default:lastPlayedChannel')).toBeNull()
    expect(localStorage.getItem('iptvFavorites')).toBe('["http://a/1"]')

    // The profile has moved on since; a second migration (list lost) must not roll it back.
    localStorage.setItem('duvetrax:profile:default:favorites', '["http://a/2"]')
    localStorage.setItem('duvetrax:profiles', '[]')
    const { useAppStore } = await freshStores()
    expect(useAppStore.getState().favorites).toEqual(['http://a/2'])
    expect(useAppStore.getState().darkMode).toBe(false)
  })

  it.each([
    ['not JSON', '{oops'],
    ['not an array', '{"id":"x"}'],
    ['an array of junk', '[null, 3, {"name":"no id"}]'],
  ])('recovers the profiles behind a stored list that is %s, losing no data', async (_case, stored) => {
    const other = '0b7f2d5e-1111-4c3a-9e8f-1234567890ab'
    localStorage.setItem('duvetrax:profiles', stored)
    localStorage.setItem('duvetrax:activeProfileId', other)
    localStorage.setItem(`duvetrax:profile:${other}:favorites`, '["http://kid/1"]')
    localStorage.setItem('duvetrax:profile:default:favorites', '["http://me/1"]')
    localStorage.setItem('iptvFavorites', '["http://legacy/1"]')

    const { useProfileStore, useAppStore } = await freshStores()
    expect(useProfileStore.getState().profiles.map((profile) => profile.id)).toEqual(['default', other])
    expect(useProfileStore.getState().activeProfileId).toBe(other)
    expect(useAppStore.getState().favorites).toEqual(['http://kid/1'])
    expect(localStorage.getItem('duvetrax:profile:default:favorites')).toBe('["http://me/1"]')
  })

  it('keeps the valid entries of a partly damaged list without migrating', async () => {
    const kept = { id: 'p1', name: 'Kid', isKids: true, avatarColor: '#22C55E', createdAt: 5 }
    localStorage.setItem(
      'duvetrax:profiles',
      JSON.stringify([null, kept, { id: 'p2', name: 7, isKids: 'yes' }, { ...kept, name: 'duplicate' }]),
    )
    localStorage.setItem('iptvFavorites', '["x"]')
    const { useProfileStore } = await freshStores()
    expect(useProfileStore.getState().profiles).toEqual([
      kept,
      { id: 'p2', name: 'Profile', isKids: false, avatarColor: '#E0208B', createdAt: 0 },
    ])
    expect(useProfileStore.getState().activeProfileId).toBe('p1')
    expect(localStorage.getItem('duvetrax:profile:default:favorites')).toBeNull()
  })

  it('falls back to the first profile when the stored active id names none, without rewriting it', async () => {
    localStorage.setItem('duvetrax:profiles', JSON.stringify([defaultProfile, { ...defaultProfile, id: 'b' }]))
    localStorage.setItem('duvetrax:activeProfileId', 'deleted')
    const { useProfileStore } = await freshStores()
    expect(useProfileStore.getState().activeProfileId).toBe('default')
    expect(localStorage.getItem('duvetrax:activeProfileId')).toBe('deleted')
  })

  it('still starts when the storage refuses every write', async () => {
    refuseStorageWrites()
    vi.spyOn(console, 'warn').mockImplementation(() => {})
    const { useProfileStore } = await freshStores()
    expect(useProfileStore.getState().profiles).toEqual([defaultProfile])
  })
})

describe('actions', () => {
  it('creates without switching, and persists profiles and the active id across a restart', async () => {
    let { useProfileStore, profileKey } = await freshStores()
    const kid = useProfileStore.getState().createProfile('Kid', true, '#3B82F6')
    expect(kid.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/)
    expect(useProfileStore.getState().profiles.map((profile) => profile.id)).toEqual(['default', kid.id])
    expect(useProfileStore.getState().activeProfileId).toBe('default')

    useProfileStore.getState().switchProfile(kid.id)
    expect(profileKey('favorites')).toBe(`duvetrax:profile:${kid.id}:favorites`)
    ;({ useProfileStore } = await freshStores())
    expect(useProfileStore.getState().activeProfileId).toBe(kid.id)
    expect(useProfileStore.getState().profiles[1]).toEqual({ ...kid, createdAt: NOW })
  })

  it('updates only the editable members and writes the list even for an unknown id', async () => {
    const { useProfileStore } = await freshStores()
    const sneaky = { name: 'Mum', id: 'hijack', createdAt: 1 } as never
    useProfileStore.getState().updateProfile('default', sneaky)
    expect(useProfileStore.getState().profiles).toEqual([{ ...defaultProfile, name: 'Mum' }])
    localStorage.removeItem('duvetrax:profiles')
    useProfileStore.getState().updateProfile('nobody', { name: 'x' })
    expect(JSON.parse(localStorage.getItem('duvetrax:profiles') ?? '')).toEqual([{ ...defaultProfile, name: 'Mum' }])
  })

  it('never deletes the last profile, and moves to the first remaining one when the active goes', async () => {
    const { useProfileStore } = await freshStores()
    useProfileStore.getState().deleteProfile('default')
    expect(useProfileStore.getState().profiles).toHaveLength(1)

    const second = useProfileStore.getState().createProfile('Second', false, '#F97316')
    useProfileStore.getState().deleteProfile('default')
    expect(useProfileStore.getState()).toMatchObject({ profiles: [second], activeProfileId: second.id })
    expect(localStorage.getItem('duvetrax:activeProfileId')).toBe(second.id)
  })

  it('ignores a switch to an unknown id and writes nothing', async () => {
    const { useProfileStore } = await freshStores()
    const before = storedEntries()
    useProfileStore.getState().switchProfile('nobody')
    expect(useProfileStore.getState().activeProfileId).toBe('default')
    expect(storedEntries()).toEqual(before)
  })

  it('raises a refused write before the state changes', async () => {
    const { useProfileStore } = await freshStores()
    refuseStorageWrites()
    expect(() => useProfileStore.getState().createProfile('Kid', true, '#3B82F6')).toThrow(/quota/)
    expect(useProfileStore.getState().profiles).toHaveLength(1)
  })
})
