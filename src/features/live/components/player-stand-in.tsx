import type { RefObject } from 'react'
import { NowPlayingProgress } from '@/features/guide'

export interface LivePlayerProps {
  videoRef: RefObject<HTMLVideoElement | null>
  activeChannelUrl: string
  activeChannelName: string
  activeChannelLogo?: string
  activeChannelId?: string
  epgVersion?: number
  isFavorite: boolean
  onToggleFavorite: () => void
  onPrevious: () => void
  onNext: () => void
  onPlaybackStatusChange?: (loading: string | null, error: string | null) => void
}

// Stand-in until the video player lands: the element, what plays, the Prev/Next row and the star.
export function PlayerStandIn(props: LivePlayerProps) {
  const { videoRef, activeChannelUrl, activeChannelName, onPrevious, onNext } = props
  return (
    <section className="flex flex-col gap-2">
      <video ref={videoRef} src={activeChannelUrl || undefined} className="aspect-video w-full rounded-2xl bg-black" />
      <p data-testid="now-playing" className="font-semibold text-custom-primary">
        {activeChannelName}
      </p>
      <NowPlayingProgress channelId={props.activeChannelId} epgVersion={props.epgVersion} />
      <div className="flex gap-2">
        <button type="button" className="btn-ghost rounded-lg px-3 py-1" onClick={onPrevious}>
          Previous
        </button>
        <button type="button" className="btn-ghost rounded-lg px-3 py-1" onClick={onNext}>
          Next
        </button>
        <button type="button" className="btn-ghost rounded-lg px-3 py-1" onClick={props.onToggleFavorite}>
          Toggle favorite
        </button>
      </div>
    </section>
  )
}
