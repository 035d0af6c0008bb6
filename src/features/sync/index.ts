export { useCloudSync } from './hooks/useCloudSync'
