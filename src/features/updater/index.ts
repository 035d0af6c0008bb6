export { useAutoUpdate, type UpdateState } from './hooks/useAutoUpdate'
