import { isLockEnforced } from '@/domain/parental-lock'
import { useParentalStore } from '../store'

/** Whether the locks apply now: a PIN is set and the page has not been unlocked with it. */
export function useLockEnforced(): boolean {
  return useParentalStore(isLockEnforced)
}
