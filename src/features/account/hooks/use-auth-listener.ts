import { useEffect } from 'react'
import { useAuthStore } from '../store'

// No account service is configured in this build: the page counts as signed out at once.
export function useAuthListener(): void {
  useEffect(() => {
    useAuthStore.getState().setUser(null)
  }, [])
}
