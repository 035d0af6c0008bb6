export const PROFILES_KEY = 'duvetrax:profiles'
export const ACTIVE_PROFILE_KEY = 'duvetrax:activeProfileId'

const PROFILE_KEY_PREFIX = 'duvetrax:profile:'

export function profileScopedKey(profileId: string, suffix: string): string {
  return `${PROFILE_KEY_PREFIX}${profileId}:${suffix}`
}

// Profile ids are UUIDs or "default", so the id ends at the first colon after the prefix.
export function profileIdOfScopedKey(key: string): string | null {
  if (!key.startsWith(PROFILE_KEY_PREFIX)) return null
  const end = key.indexOf(':', PROFILE_KEY_PREFIX.length)
  return end > PROFILE_KEY_PREFIX.length ? key.slice(PROFILE_KEY_PREFIX.length, end) : null
}
