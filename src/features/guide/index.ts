export { EpgGuideModal, type EpgGuideModalProps } from './components/epg-guide-modal'
export { useEpg } from './hooks/use-epg'
