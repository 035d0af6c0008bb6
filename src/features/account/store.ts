import { create } from 'zustand'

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
  setUser: (user: AuthUser | null) => void
}

export const useAuthStore = create<AuthState>()((set) => ({
  user: null,
  authLoading: true,
  authError: null,
  setUser: (user) => set({ user, authLoading: false }),
}))
