import type { RefObject } from 'react'
import { BackButton } from '@/components/ui/back-button'
import type { ProgressCallback } from '../hooks/use-hls-player'
import { VideoPlayer } from './video-player'

export interface PlayerScreenProps {
  onBack: () => void
  videoRef: RefObject<HTMLVideoElement | null>
  activeChannelUrl: string
  activeChannelName: string
  activeChannelLogo?: string
  replayRequest: number
  isFavorite: boolean
  onToggleFavorite: () => void
  onPlaybackStatusChange: (loading: string | null, error: string | null) => void
  startAt?: number
  onProgress?: ProgressCallback
  showNavigation?: boolean
  onPrevious?: () => void
  onNext?: () => void
  nextUpTitle?: string
}

const nothing = () => {}

/** Movies, episodes, recordings and downloads, full width under a Back row. */
export function PlayerScreen({ onBack, activeChannelName, showNavigation = false, ...props }: PlayerScreenProps) {
  return (
    <div className="flex min-h-0 flex-1 flex-col overflow-y-auto">
      <div className="flex items-center gap-3 p-3">
        <BackButton label="Back" onClick={onBack} />
        <h1 className="truncate text-lg font-semibold text-custom-primary">{activeChannelName}</h1>
      </div>
      <VideoPlayer
        {...props}
        activeChannelName={activeChannelName}
        showNavigation={showNavigation}
        onPrevious={props.onPrevious ?? nothing}
        onNext={props.onNext ?? nothing}
        showStatus
      />
    </div>
  )
}
