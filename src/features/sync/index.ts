export { useCloudSync } from './hooks/use-cloud-sync'
