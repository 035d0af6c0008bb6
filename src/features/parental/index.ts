export { useParentalStore } from './store'
export { ParentalLockSettings } from './components/parental-lock-settings'
export { ParentalPinModal } from './components/parental-pin-modal'
