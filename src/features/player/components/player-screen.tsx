import { useEffect, type RefObject } from 'react'
import { ScreenStandIn } from '@/components/ui/screen-stand-in'

export interface PlayerScreenProps {
  onBack: () => void
  videoRef: RefObject<HTMLVideoElement | null>
  activeChannelUrl: string
  activeChannelName: string
  activeChannelLogo?: string
  isFavorite: boolean
  onToggleFavorite: () => void
  onPlaybackStatusChange: (loading: string | null, error: string | null) => void
  startAt?: number
  onProgress?: (currentTime: number, duration: number) => void
  showNavigation?: boolean
  onPrevious?: () => void
  onNext?: () => void
  nextUpTitle?: string
}

// Stand-in until the player lands: what plays, the episode row, and the last position report of
// each item sent through the reporter that item was started with.
export function PlayerScreen(props: PlayerScreenProps) {
  const { onProgress, videoRef, activeChannelUrl } = props
  useEffect(() => {
    const video = videoRef.current
    return () => {
      if (video && onProgress) onProgress(video.currentTime, video.duration)
    }
  }, [onProgress, videoRef, activeChannelUrl])
  return (
    <ScreenStandIn title={props.activeChannelName} onBack={props.onBack} backLabel="Back">
      <video ref={videoRef} src={activeChannelUrl || undefined} className="max-h-96 bg-black" />
      {props.showNavigation && (
        <div className="flex gap-2">
          <button type="button" className="btn-ghost rounded-lg px-3 py-1" onClick={props.onPrevious}>
            Previous episode
          </button>
          <button type="button" className="btn-ghost rounded-lg px-3 py-1" onClick={props.onNext}>
            Next episode
          </button>
        </div>
      )}
      {props.nextUpTitle && <p>Up next: {props.nextUpTitle}</p>}
    </ScreenStandIn>
  )
}
