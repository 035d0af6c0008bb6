import { liveHost, type OpenedStream } from '@/api/host/live'
import { isDesktopShell } from '@/lib/desktop-shell'
import { ignoreFailure } from '@/lib/ignore-failure'
import { webKitMediaStack } from './media-stack'
import { log } from '@/lib/log'

// WebKit's GStreamer media stack can hang the whole web process when it is flushed while it
// builds its pipeline for Media Source data, which hls.js's start seeks do on live streams. In
// the desktop window a live channel therefore plays through the host's relay instead: one
// endless MPEG-TS answer that the element plays by its address, with no Media Source and no
// seek at all. Chromium plays everything through hls.js.
export const relaysLive = isDesktopShell && webKitMediaStack

/** The relay's answer; a host without the relay leaves the stream to the page's player. */
export async function openRelay(url: string, variant?: number, small = false): Promise<OpenedStream> {
  try {
    return await liveHost.open(url, variant, small)
  } catch (error) {
    log.warn('Live relay unavailable:', error instanceof Error ? error.message : String(error))
    return { kind: 'player', variants: [], chosen: -1 }
  }
}

export function closeRelay(address: string): void {
  void ignoreFailure(liveHost.close(address), 'cleanup')
}

/** Calls `handler` with each variant "Auto" moves the relayed stream at `address` to; the returned function stops. */
export function watchRelayLevel(address: string, handler: (level: number) => void): () => void {
  let watching = true
  const stop = ignoreFailure(
    liveHost.onLevelSwitched((event) => {
      if (watching && event.address === address) handler(event.level)
    }),
    'optional',
  )
  return () => {
    watching = false
    void stop.then((unlisten) => unlisten?.())
  }
}
