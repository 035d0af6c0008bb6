import { create } from 'zustand'
import { getErrorMessage } from '@/lib/errors'
import { getAuthFns, getFirebaseAuth, isFirebaseConfigured, type AuthFns } from '@/lib/firebase'
import type { Auth } from 'firebase/auth'
import { describeAuthError } from './describe-auth-error'

export const NOT_CONFIGURED_ERROR = 'Sign-in is not available — Firebase is not configured for this deployment.'

/** What the page reads of the signed-in account. */
export interface AuthUser {
  uid: string
  email: string | null
}

export interface AuthState {
  user: AuthUser | null
  /** True until the sign-in listener's first report. */
  authLoading: boolean
  authError: string | null
  /** Why the last sign-out failed; shown beside the account menu. */
  signOutError: string | null
  /** Set when the account service could not be started; the next account action starts it again. */
  authStartFailed: boolean
  /** Counts the starts of the sign-in listener, so that a new one follows a failed start. */
  authStartAttempt: number
  setUser: (user: AuthUser | null) => void
  failAuthStart: () => void
  clearAuthError: () => void
  signUpWithEmail: (email: string, password: string) => Promise<void>
  signInWithEmail: (email: string, password: string) => Promise<void>
  sendPasswordReset: (email: string) => Promise<void>
  signOutUser: () => Promise<void>
}

// What must reach the service while the account is still signed in (a pending cloud write).
const signOutTasks = new Set<() => Promise<void>>()
const SIGN_OUT_TASK_LIMIT_MS = 3000

/** Runs `task` before every sign-out, for at most a few seconds; returns its removal. */
export function beforeSignOut(task: () => Promise<void>): () => void {
  signOutTasks.add(task)
  return () => signOutTasks.delete(task)
}

function runSignOutTasks(): Promise<unknown> {
  const limit = new Promise((resolve) => setTimeout(resolve, SIGN_OUT_TASK_LIMIT_MS))
  return Promise.race([Promise.allSettled([...signOutTasks].map((task) => task())), limit])
}

export const useAuthStore = create<AuthState>()((set, get) => {
  // The shared steps of the three account actions: every failure ends as a text in authError.
  const accountAction = async (call: (auth: Auth, fns: AuthFns) => Promise<unknown>) => {
    if (!isFirebaseConfigured) return set({ authError: NOT_CONFIGURED_ERROR })
    set({ authError: null })
    try {
      const [auth, fns] = await Promise.all([getFirebaseAuth(), getAuthFns()])
      if (auth === null) return set({ authError: NOT_CONFIGURED_ERROR })
      if (get().authStartFailed)
        set((state) => ({ authStartFailed: false, authStartAttempt: state.authStartAttempt + 1 }))
      await call(auth, fns)
    } catch (error) {
      set({ authError: describeAuthError(error) })
    }
  }

  return {
    user: null,
    authLoading: true,
    authError: null,
    signOutError: null,
    authStartFailed: false,
    authStartAttempt: 0,

    setUser: (user) => set({ user, authLoading: false, signOutError: null }),
    failAuthStart: () => set({ user: null, authLoading: false, authStartFailed: true }),
    clearAuthError: () => set({ authError: null }),

    signUpWithEmail: (email, password) =>
      accountAction((auth, fns) => fns.createUserWithEmailAndPassword(auth, email, password)),
    signInWithEmail: (email, password) =>
      accountAction((auth, fns) => fns.signInWithEmailAndPassword(auth, email, password)),
    sendPasswordReset: (email) => accountAction((auth, fns) => fns.sendPasswordResetEmail(auth, email)),

    signOutUser: async () => {
      if (!isFirebaseConfigured) return
      set({ signOutError: null })
      try {
        const [auth, fns] = await Promise.all([getFirebaseAuth(), getAuthFns()])
        if (auth === null) return
        await runSignOutTasks()
        await fns.signOut(auth)
      } catch (error) {
        set({ signOutError: `Failed to sign out: ${getErrorMessage(error)}` })
      }
    },
  }
})
