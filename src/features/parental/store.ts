import { create } from 'zustand'
import { z } from 'zod'
import { hashPin } from '@/domain/parental-lock'
import { readStored, readText, writeJson } from '@/lib/storage'
import { profileScopedKey } from '@/lib/storage-keys'
import { listOf } from '@/lib/stored-shapes'
import { useProfileStore } from '@/features/profiles'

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

const configKey = (profileId: string) => profileScopedKey(profileId, PARENTAL_LOCK_SUFFIX)

function readConfig(profileId: string): ParentalLockConfig {
  const key = configKey(profileId)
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

// The profile whose configuration the store holds. Actions capture it before hashing, so a
// digest that resolves after a profile switch still lands on the profile it was meant for.
let ownerProfileId = useProfileStore.getState().activeProfileId

export const useParentalStore = create<ParentalState>()((set, get) => {
  const currentConfig = (profileId: string) => (profileId === ownerProfileId ? configOf(get()) : readConfig(profileId))

  // Write the whole object first; the state follows only for the profile it holds.
  const commit = (profileId: string, change: (config: ParentalLockConfig) => Partial<ParentalLockConfig>) => {
    const config = currentConfig(profileId)
    const next = configOf({ ...config, ...change(config) })
    writeJson(configKey(profileId), next)
    if (profileId === ownerProfileId) set(next)
  }

  const pinMatches = async (profileId: string, pin: string) => {
    const digest = await hashPin(pin)
    const { pinHash } = currentConfig(profileId)
    return pinHash === null || digest === pinHash
  }

  return {
    ...readConfig(ownerProfileId),
    isUnlocked: false,

    setPin: async (pin) => {
      const profileId = ownerProfileId
      const pinHash = await hashPin(pin)
      commit(profileId, () => ({ pinHash }))
    },

    changePin: async (currentPin, newPin) => {
      const profileId = ownerProfileId
      const [matches, pinHash] = await Promise.all([pinMatches(profileId, currentPin), hashPin(newPin)])
      if (!matches) return false
      commit(profileId, () => ({ pinHash }))
      return true
    },

    clearPin: async (currentPin) => {
      const profileId = ownerProfileId
      if (!(await pinMatches(profileId, currentPin))) return false
      commit(profileId, () => ({ pinHash: null }))
      return true
    },

    verifyPin: async (pin) => {
      const profileId = ownerProfileId
      if (get().pinHash === null) return false
      const digest = await hashPin(pin)
      // An unlock never carries over to a profile that became active meanwhile.
      if (profileId !== ownerProfileId || digest !== get().pinHash) return false
      set({ isUnlocked: true })
      return true
    },

    toggleLockedGroup: (name) =>
      commit(ownerProfileId, (config) => ({ lockedGroups: toggled(config.lockedGroups, name) })),
    toggleLockedVodCategory: (categoryId) =>
      commit(ownerProfileId, (config) => ({ lockedVodCategories: toggled(config.lockedVodCategories, categoryId) })),

    reloadForProfile: () => {
      ownerProfileId = useProfileStore.getState().activeProfileId
      set({ ...readConfig(ownerProfileId), isUnlocked: false })
    },
  }
})

useProfileStore.subscribe((state, previous) => {
  if (state.activeProfileId !== previous.activeProfileId) useParentalStore.getState().reloadForProfile()
})
