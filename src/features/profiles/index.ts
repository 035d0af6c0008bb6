export { reloadProfiles, useProfileStore } from './store'
export { getActiveProfileId, profileKey } from './profile-storage'
export { createProfileScope } from './profile-scope'
