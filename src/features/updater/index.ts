export { useAutoUpdate, type UpdateState } from './hooks/use-auto-update'
