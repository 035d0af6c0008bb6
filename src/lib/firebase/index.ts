export { isFirebaseConfigured } from './config'
export { getAuthFns, getFirebaseAuth, type AuthFns } from './sdk'
