import { useCallback, useEffect, useState, type RefObject } from 'react'

// WebKit's wireless playback target picker, where the web view offers it.
interface AirPlayVideo extends HTMLVideoElement {
  webkitShowPlaybackTargetPicker?: () => void
  webkitCurrentPlaybackTargetIsWireless?: boolean
}

const CHANGE_EVENT = 'webkitcurrentplaybacktargetiswirelesschanged'

export function useAirPlay(videoRef: RefObject<HTMLVideoElement | null>) {
  const [isSupported, setIsSupported] = useState(false)
  const [isActive, setIsActive] = useState(false)

  useEffect(() => {
    const video = videoRef.current as AirPlayVideo | null
    if (!video) return
    const read = () => setIsActive(Boolean(video.webkitCurrentPlaybackTargetIsWireless))
    setIsSupported(typeof video.webkitShowPlaybackTargetPicker === 'function')
    read()
    video.addEventListener(CHANGE_EVENT, read)
    return () => video.removeEventListener(CHANGE_EVENT, read)
  }, [videoRef])

  const showPicker = useCallback(
    () => (videoRef.current as AirPlayVideo | null)?.webkitShowPlaybackTargetPicker?.(),
    [videoRef],
  )
  return { isSupported, isActive, showPicker }
}
