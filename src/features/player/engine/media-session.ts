import { PRODUCT_NAME } from '@/lib/brand'
import { ignoreFailure } from '@/lib/ignore-failure'

const ARTWORK_SIZES = [96, 128, 192, 256, 384, 512]

// The product name in white on the accent colour, shipped with the page (public/) rather than
// fetched from an image service.
export const MEDIA_SESSION_ARTWORK: MediaImage[] = ARTWORK_SIZES.map((size) => ({
  src: `/media-artwork-${size}.png`,
  sizes: `${size}x${size}`,
  type: 'image/png',
}))

function session(): MediaSession | undefined {
  return 'mediaSession' in navigator ? navigator.mediaSession : undefined
}

export function writeNowPlaying(title: string, logo: string | undefined): void {
  const media = session()
  if (!media || typeof MediaMetadata === 'undefined') return
  media.metadata = new MediaMetadata({
    title,
    artist: PRODUCT_NAME,
    album: 'Live TV',
    artwork: logo ? [{ src: logo, sizes: 'any', type: '' }] : MEDIA_SESSION_ARTWORK,
  })
  media.playbackState = 'playing'
}

export interface MediaKeyActions {
  onNext: () => void
  onPrevious: () => void
}

const ACTIONS = ['play', 'pause', 'nexttrack', 'previoustrack'] as const

// The instance whose handlers are installed: only it may clear them when it goes away.
let owner: object | null = null

/** Installs the media keys for this element on behalf of `who`; returns the listeners' removal. */
export function installMediaKeys(who: object, video: HTMLVideoElement, actions: MediaKeyActions): () => void {
  const media = session()
  if (!media) return () => {}
  const setState = (state: MediaSessionPlaybackState) => () => (media.playbackState = state)
  const handlers: Record<(typeof ACTIONS)[number], MediaSessionActionHandler> = {
    play: () => {
      void ignoreFailure(video.play(), 'shown elsewhere')
      media.playbackState = 'playing'
    },
    pause: () => {
      video.pause()
      media.playbackState = 'paused'
    },
    nexttrack: () => actions.onNext(),
    previoustrack: () => actions.onPrevious(),
  }
  for (const action of ACTIONS) media.setActionHandler(action, handlers[action])
  owner = who
  const onPlay = setState('playing')
  const onPause = setState('paused')
  video.addEventListener('play', onPlay)
  video.addEventListener('pause', onPause)
  return () => {
    video.removeEventListener('play', onPlay)
    video.removeEventListener('pause', onPause)
  }
}

/** A player that goes away takes its media keys with it, unless another one owns them by now. */
export function releaseMediaKeys(who: object): void {
  const media = session()
  if (!media || owner !== who) return
  owner = null
  for (const action of ACTIONS) media.setActionHandler(action, null)
}
