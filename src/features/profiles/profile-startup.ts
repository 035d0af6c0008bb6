import { AVATAR_COLORS, DEFAULT_PROFILE_ID, ProfileSchema, type Profile } from '@/domain/profile'
import { readStored, readText, writeJson, writeText } from '@/lib/storage'
import { ACTIVE_PROFILE_KEY, PROFILES_KEY, profileIdOfScopedKey, profileScopedKey } from '@/lib/storage-keys'
import { listOf } from '@/lib/stored-shapes'
import { log } from '@/lib/log'

// Data of an installation older than profiles, and where profile "default" keeps it.
const LEGACY_KEYS: ReadonlyArray<readonly [legacyKey: string, suffix: string]> = [
  ['iptvFavorites', 'favorites'],
  ['darkMode', 'darkMode'],
  ['lastPlayedChannel', 'lastPlayedChannel'],
  ['vodProgress', 'vodProgress'],
]

const RECOVERED_PROFILE_NAME = 'Profile'

export interface ProfileStart {
  profiles: Profile[]
  activeProfileId: string
}

function readStoredProfiles(): Profile[] {
  const seen = new Set<string>()
  return readStored(PROFILES_KEY, listOf(ProfileSchema), []).filter((profile) => {
    if (seen.has(profile.id)) return false
    seen.add(profile.id)
    return true
  })
}

function storageKeys(): string[] {
  try {
    return Array.from({ length: localStorage.length }, (_, index) => localStorage.key(index) ?? '')
  } catch {
    return []
  }
}

// Ids that still own profile-scoped data although the list no longer names them.
function orphanedProfileIds(): string[] {
  const ids = new Set<string>()
  for (const key of storageKeys()) {
    const id = profileIdOfScopedKey(key)
    if (id !== null && id !== DEFAULT_PROFILE_ID) ids.add(id)
  }
  return [...ids].sort()
}

function copyLegacyData(): void {
  for (const [legacyKey, suffix] of LEGACY_KEYS) {
    const legacy = readText(legacyKey)
    const target = profileScopedKey(DEFAULT_PROFILE_ID, suffix)
    // Current data always wins: the copy only fills a key the profile does not have yet.
    if (legacy !== null && readText(target) === null) writeText(target, legacy)
  }
}

function makeProfile(id: string, name: string, now: number): Profile {
  return { id, name, isKids: false, avatarColor: AVATAR_COLORS[0], createdAt: now }
}

function migrate(now: number): Profile[] {
  const profiles = [
    makeProfile(DEFAULT_PROFILE_ID, 'Default', now),
    ...orphanedProfileIds().map((id) => makeProfile(id, RECOVERED_PROFILE_NAME, now)),
  ]
  try {
    copyLegacyData()
    writeJson(PROFILES_KEY, profiles)
    if (!profiles.some((profile) => profile.id === readText(ACTIVE_PROFILE_KEY))) {
      writeText(ACTIVE_PROFILE_KEY, DEFAULT_PROFILE_ID)
    }
  } catch (error) {
    // A full storage must not keep the page from starting; the next start tries again.
    log.warn('Failed to store the profile list:', error)
  }
  return profiles
}

export function loadProfiles(now: number = Date.now()): ProfileStart {
  const stored = readStoredProfiles()
  const profiles = stored.length > 0 ? stored : migrate(now)
  const storedActiveId = readText(ACTIVE_PROFILE_KEY)
  const active = profiles.find((profile) => profile.id === storedActiveId) ?? profiles[0]
  return { profiles, activeProfileId: active?.id ?? DEFAULT_PROFILE_ID }
}
