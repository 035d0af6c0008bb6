export { useParentalStore, type ParentalLockConfig } from './store'
export { useLockEnforced } from './hooks/use-lock-enforced'
export { ParentalLockSettings } from './components/parental-lock-settings'
export { ParentalPinModal } from './components/parental-pin-modal'
