export { AccountMenu, type AccountMenuProps } from './components/account-menu'
export { useAuthListener } from './hooks/use-auth-listener'
export { useAuthStore, type AuthState, type AuthUser } from './store'
