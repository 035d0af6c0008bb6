import { useCallback, useEffect, useRef, useState, type RefObject } from 'react'
import { STALKER_URL_PREFIX } from '@/api/providers/stalker/stalker-urls'
import { streamContentType } from '../engine/classify'
import { CASTING_ENABLED, castGlobals, loadCastSdk, type CastContext } from '../cast/cast-sdk'
import { log } from '@/lib/log'

// A receiver on the network cannot reach this machine's local-file addresses (the asset scheme,
// or the loopback server of the test back end): only provider streams are offered.
function castable(url: string): boolean {
  if (url.startsWith(STALKER_URL_PREFIX)) return true
  return /^https?:\/\//i.test(url) && !/^https?:\/\/(127\.0\.0\.1|localhost)[:/]/i.test(url)
}

async function playableUrl(url: string): Promise<string> {
  if (!url.startsWith(STALKER_URL_PREFIX)) return url
  const { resolveStalkerStreamUrl } = await import('@/api/providers/stalker/stalker-api')
  return resolveStalkerStreamUrl(url)
}

/** Sends the stream to a cast device; never supported while the build leaves casting out. */
export function useChromecast(
  videoRef: RefObject<HTMLVideoElement | null>,
  url: string,
  name: string,
  enabled = CASTING_ENABLED,
) {
  const [ready, setReady] = useState(false)
  const [isActive, setIsActive] = useState(false)
  const context = useRef<CastContext | null>(null)

  useEffect(() => {
    if (!enabled) return
    let gone = false
    let detach = () => {}
    void loadCastSdk().then(() => {
      const sdk = castGlobals()
      if (gone || !sdk) return
      const cast = sdk.cast.framework.CastContext.getInstance()
      cast.setOptions({
        receiverApplicationId: sdk.chrome.cast.media.DEFAULT_MEDIA_RECEIVER_APP_ID,
        autoJoinPolicy: sdk.chrome.cast.AutoJoinPolicy.ORIGIN_SCOPED,
      })
      const { SESSION_STARTED, SESSION_RESUMED } = sdk.cast.framework.SessionState
      const onState = ({ sessionState }: { sessionState: string }) =>
        setIsActive(sessionState === SESSION_STARTED || sessionState === SESSION_RESUMED)
      const type = sdk.cast.framework.CastContextEventType.SESSION_STATE_CHANGED
      cast.addEventListener(type, onState)
      detach = () => cast.removeEventListener(type, onState)
      context.current = cast
      setReady(true)
    })
    return () => {
      gone = true
      detach()
    }
  }, [enabled])

  const toggleCast = useCallback(async () => {
    const cast = context.current
    const sdk = castGlobals()
    if (!cast || !sdk) return
    if (isActive) {
      cast.endCurrentSession(true)
      return
    }
    try {
      await cast.requestSession()
      const session = cast.getCurrentSession()
      if (!session || !url) return
      const target = await playableUrl(url)
      const { MediaInfo, GenericMediaMetadata, LoadRequest } = sdk.chrome.cast.media
      const media = new MediaInfo(target, streamContentType(target))
      const metadata = new GenericMediaMetadata()
      metadata.title = name
      media.metadata = metadata
      await session.loadMedia(new LoadRequest(media))
      videoRef.current?.pause()
    } catch (error) {
      log.warn('Chromecast session request did not complete:', error)
    }
  }, [isActive, url, name, videoRef])

  return { isSupported: ready && castable(url), isActive, toggleCast }
}
