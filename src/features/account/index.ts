export { AccountMenu, type AccountMenuProps } from './components/account-menu'
export { useAuthListener } from './hooks/use-auth-listener'
export { beforeSignOut, useAuthStore, type AuthState, type AuthUser } from './store'
