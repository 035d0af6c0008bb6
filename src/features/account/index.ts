export { AccountMenu, type AccountMenuProps } from './components/AccountMenu'
export { useAuthListener } from './hooks/useAuthListener'
export { useAuthStore, type AuthState, type AuthUser } from './store'
