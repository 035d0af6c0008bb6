import { create } from 'zustand'
import type { Profile } from '@/domain/profile'
import { writeJson, writeText } from '@/lib/storage'
import { ACTIVE_PROFILE_KEY, PROFILES_KEY } from '@/lib/storage-keys'
import { loadProfiles } from './profile-startup'

export type ProfileUpdates = Partial<Pick<Profile, 'name' | 'isKids' | 'avatarColor'>>

export interface ProfileState {
  profiles: Profile[]
  activeProfileId: string
  createProfile: (name: string, isKids: boolean, avatarColor: string) => Profile
  updateProfile: (id: string, updates: ProfileUpdates) => void
  deleteProfile: (id: string) => void
  switchProfile: (id: string) => void
}

export const useProfileStore = create<ProfileState>()((set, get) => ({
  ...loadProfiles(),

  createProfile: (name, isKids, avatarColor) => {
    const profile: Profile = { id: crypto.randomUUID(), name, isKids, avatarColor, createdAt: Date.now() }
    const profiles = [...get().profiles, profile]
    writeJson(PROFILES_KEY, profiles)
    set({ profiles })
    return profile
  },

  updateProfile: (id, updates) => {
    const { name, isKids, avatarColor } = updates
    const changes = Object.fromEntries(
      Object.entries({ name, isKids, avatarColor }).filter(([, value]) => value !== undefined),
    )
    const profiles = get().profiles.map((profile) => (profile.id === id ? { ...profile, ...changes } : profile))
    writeJson(PROFILES_KEY, profiles)
    set({ profiles })
  },

  deleteProfile: (id) => {
    const { profiles, activeProfileId } = get()
    if (profiles.length <= 1) return
    const remaining = profiles.filter((profile) => profile.id !== id)
    const nextActiveId = activeProfileId === id ? remaining[0].id : activeProfileId
    writeJson(PROFILES_KEY, remaining)
    writeText(ACTIVE_PROFILE_KEY, nextActiveId)
    set({ profiles: remaining, activeProfileId: nextActiveId })
  },

  switchProfile: (id) => {
    if (!get().profiles.some((profile) => profile.id === id)) return
    writeText(ACTIVE_PROFILE_KEY, id)
    set({ activeProfileId: id })
  },
}))

/** Reads the profiles again (local storage was put back from its backup copy after the start). */
export function reloadProfiles(): void {
  useProfileStore.setState(loadProfiles())
}
