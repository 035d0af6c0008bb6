export { useParentalStore, type ParentalLockConfig } from './store'
export { ParentalLockSettings } from './components/parental-lock-settings'
export { ParentalPinModal } from './components/parental-pin-modal'
