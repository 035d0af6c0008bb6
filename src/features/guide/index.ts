export { EpgGuideModal, type EpgGuideModalProps } from './components/EpgGuideModal'
export { useEpg } from './hooks/useEpg'
