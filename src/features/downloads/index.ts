export { useDownload } from './hooks/useDownload'
