import { create } from 'zustand'
import { z } from 'zod'
import { hashPin } from '@/domain/parental-lock'
import { readStored, readText } from '@/lib/storage'
import { listOf } from '@/lib/stored-shapes'
import { createProfileScope } from '@/features/profiles'

export interface ParentalLockConfig {
  pinHash: string | null
  lockedGroups: string[]
  lockedChannelUrls: string[]
  lockedVodCategories: string[]
  lockedVodIds: string[]
}

export const EMPTY_CONFIG: ParentalLockConfig = {
  pinHash: null,
  lockedGroups: [],
  lockedChannelUrls: [],
  lockedVodCategories: [],
  lockedVodIds: [],
}

const PARENTAL_LOCK_SUFFIX = 'parentalLock'

const textList = listOf(z.string()).catch([])

// Each member falls back on its own, so a damaged list never costs the PIN or the other lists.
const StoredConfigSchema = z.object({
  pinHash: z.string().nullable().catch(null),
  lockedGroups: textList,
  lockedChannelUrls: textList,
  lockedVodCategories: textList,
  lockedVodIds: textList,
})

export interface ParentalState extends ParentalLockConfig {
  isUnlocked: boolean
  setPin: (pin: string) => Promise<void>
  changePin: (currentPin: string, newPin: string) => Promise<boolean>
  clearPin: (currentPin: string) => Promise<boolean>
  verifyPin: (pin: string) => Promise<boolean>
  toggleLockedGroup: (name: string) => void
  toggleLockedVodCategory: (categoryId: string) => void
  reloadForProfile: () => void
}

// Actions capture the owner before hashing, so a digest that resolves after a profile switch
// still lands on the profile it was meant for.
const scope = createProfileScope(() => useParentalStore.getState().reloadForProfile())

function readConfig(profileId: string): ParentalLockConfig {
  const key = scope.key(PARENTAL_LOCK_SUFFIX, profileId)
  if (!readText(key)) return EMPTY_CONFIG
  return readStored(key, StoredConfigSchema, EMPTY_CONFIG)
}

function configOf(state: ParentalLockConfig): ParentalLockConfig {
  const { pinHash, lockedGroups, lockedChannelUrls, lockedVodCategories, lockedVodIds } = state
  return { pinHash, lockedGroups, lockedChannelUrls, lockedVodCategories, lockedVodIds }
}

function toggled(list: string[], value: string): string[] {
  return list.includes(value) ? list.filter((entry) => entry !== value) : [...list, value]
}

export const useParentalStore = create<ParentalState>()((set, get) => {
  const currentConfig = (profileId: string) => (profileId === scope.ownerId ? configOf(get()) : readConfig(profileId))

  // Write the whole object first; the state follows only for the profile it holds.
  const commit = (profileId: string, change: (config: ParentalLockConfig) => Partial<ParentalLockConfig>) => {
    const config = currentConfig(profileId)
    const next = configOf({ ...config, ...change(config) })
    scope.writeJson(PARENTAL_LOCK_SUFFIX, next, profileId)
    if (profileId === scope.ownerId) set(next)
  }

  const pinMatches = async (profileId: string, pin: string) => {
    const digest = await hashPin(pin)
    const { pinHash } = currentConfig(profileId)
    return pinHash === null || digest === pinHash
  }

  return {
    ...readConfig(scope.ownerId),
    isUnlocked: false,

    setPin: async (pin) => {
      const profileId = scope.ownerId
      const pinHash = await hashPin(pin)
      commit(profileId, () => ({ pinHash }))
    },

    changePin: async (currentPin, newPin) => {
      const profileId = scope.ownerId
      const [matches, pinHash] = await Promise.all([pinMatches(profileId, currentPin), hashPin(newPin)])
      if (!matches) return false
      commit(profileId, () => ({ pinHash }))
      return true
    },

    clearPin: async (currentPin) => {
      const profileId = scope.ownerId
      if (!(await pinMatches(profileId, currentPin))) return false
      commit(profileId, () => ({ pinHash: null }))
      return true
    },

    verifyPin: async (pin) => {
      const profileId = scope.ownerId
      if (get().pinHash === null) return false
      const digest = await hashPin(pin)
      // An unlock never carries over to a profile that became active meanwhile.
      if (profileId !== scope.ownerId || digest !== get().pinHash) return false
      set({ isUnlocked: true })
      return true
    },

    toggleLockedGroup: (name) =>
      commit(scope.ownerId, (config) => ({ lockedGroups: toggled(config.lockedGroups, name) })),
    toggleLockedVodCategory: (categoryId) =>
      commit(scope.ownerId, (config) => ({ lockedVodCategories: toggled(config.lockedVodCategories, categoryId) })),

    reloadForProfile: () => set({ ...readConfig(scope.adoptActiveProfile()), isUnlocked: false }),
  }
})
