export { isFirebaseConfigured } from './config'
export { getAuthFns, getFirebaseAuth, getFirebaseDb, getFirestoreFns, type AuthFns, type FirestoreFns } from './sdk'
