import { useCallback, useEffect, useState, type RefObject } from 'react'
import { log } from '@/lib/log'

const pipSupported = () => 'pictureInPictureEnabled' in document && document.pictureInPictureEnabled

/** The element in the browser's picture-in-picture window. */
export function usePictureInPicture(videoRef: RefObject<HTMLVideoElement | null>) {
  const [isSupported] = useState(pipSupported)
  const [isActive, setIsActive] = useState(false)

  useEffect(() => {
    const video = videoRef.current
    if (!video) return
    const enter = () => setIsActive(true)
    const leave = () => setIsActive(false)
    video.addEventListener('enterpictureinpicture', enter)
    video.addEventListener('leavepictureinpicture', leave)
    return () => {
      video.removeEventListener('enterpictureinpicture', enter)
      video.removeEventListener('leavepictureinpicture', leave)
    }
  }, [videoRef])

  const toggle = useCallback(async () => {
    const video = videoRef.current
    if (!video || video.disablePictureInPicture) return
    if (document.pictureInPictureElement) {
      await document
        .exitPictureInPicture()
        .catch((error: unknown) => log.error('Error exiting Picture-in-Picture:', error))
    } else {
      await video
        .requestPictureInPicture()
        .catch((error: unknown) => log.error('Error entering Picture-in-Picture:', error))
    }
  }, [videoRef])

  return { isSupported, isActive, toggle }
}
