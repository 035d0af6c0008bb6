import { useEffect } from 'react'
import { getAuthFns, getFirebaseAuth } from '@/lib/firebase'
import { useAuthStore } from '../store'
import { log } from '@/lib/log'

/** Feeds the auth store from the account service for the page's life; a failed start counts as signed out. */
export function useAuthListener(): void {
  const attempt = useAuthStore((state) => state.authStartAttempt)

  useEffect(() => {
    const { setUser, failAuthStart } = useAuthStore.getState()
    let stopped = false
    let unsubscribe: (() => void) | undefined
    void (async () => {
      try {
        const auth = await getFirebaseAuth()
        if (stopped) return
        if (auth === null) return setUser(null)
        const { onAuthStateChanged } = await getAuthFns()
        if (stopped) return
        unsubscribe = onAuthStateChanged(auth, (user) => setUser(user))
      } catch (error) {
        log.error('Failed to start sign-in:', error)
        if (!stopped) failAuthStart()
      }
    })()
    return () => {
      stopped = true
      unsubscribe?.()
    }
  }, [attempt])
}
