import { useCallback, type RefObject } from 'react'

/** Fullscreen of the shared video element's container (stand-in until the player lands). */
export function useFullscreen(videoRef: RefObject<HTMLVideoElement | null>) {
  const toggleFullscreen = useCallback(() => {
    const video = videoRef.current
    if (!video) return
    if (document.fullscreenElement) void document.exitFullscreen().catch(() => {})
    else void (video.closest<HTMLElement>('.video-container') ?? video).requestFullscreen().catch(() => {})
  }, [videoRef])
  return { toggleFullscreen }
}
