import type { FirebaseApp } from 'firebase/app'
import type { Auth } from 'firebase/auth'
import type { Firestore } from 'firebase/firestore'
import { authEmulatorUrl, firebaseConfig, isFirebaseConfigured } from './config'

export type AuthFns = typeof import('firebase/auth')
export type FirestoreFns = Pick<
  typeof import('firebase/firestore'),
  'getFirestore' | 'doc' | 'getDoc' | 'setDoc' | 'onSnapshot'
>

/**
 * Remembers the pending result so that every caller shares one load; a load that fails is
 * forgotten, so the next call tries again (a chunk that failed to arrive, say).
 */
function once<T>(load: () => Promise<T>): () => Promise<T> {
  let pending: Promise<T> | null = null
  return () =>
    (pending ??= load().catch((error: unknown) => {
      pending = null
      throw error
    }))
}

export const getAuthFns = once((): Promise<AuthFns> => import('firebase/auth'))
export const getFirestoreFns = once((): Promise<FirestoreFns> => import('firebase/firestore'))

const getApp = once(async (): Promise<FirebaseApp> => {
  const { getApps, initializeApp } = await import('firebase/app')
  return getApps()[0] ?? initializeApp(firebaseConfig)
})

const loadAuth = once(async (): Promise<Auth> => {
  const [app, fns] = await Promise.all([getApp(), getAuthFns()])
  const auth = fns.getAuth(app)
  if (authEmulatorUrl && !auth.emulatorConfig) fns.connectAuthEmulator(auth, authEmulatorUrl, { disableWarnings: true })
  return auth
})

const loadDb = once(async (): Promise<Firestore> => {
  const [app, { getFirestore }] = await Promise.all([getApp(), getFirestoreFns()])
  return getFirestore(app)
})

/** The auth instance, or null in a build without a cloud project (nothing of the SDK loads then). */
export async function getFirebaseAuth(): Promise<Auth | null> {
  return isFirebaseConfigured ? loadAuth() : null
}

/** The document-store instance, or null in a build without a cloud project. */
export async function getFirebaseDb(): Promise<Firestore | null> {
  return isFirebaseConfigured ? loadDb() : null
}
