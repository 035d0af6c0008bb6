import type Hls from 'hls.js'
import type { ErrorData } from 'hls.js'
import { log } from '@/lib/log'
import { nextTask } from '@/lib/next-task'
import { relaysLive } from './live-relay'
import { playPlain } from './plain-route'
import { MEDIA_ERROR, NETWORK_ERROR } from './retry-ladder'
import type { StreamLoad } from './stream-load'

const loadRuntime = () => import('./hls-runtime')

/** Fetches and evaluates hls.js ahead of the first stream, where the page plays it at all. */
export const preloadHlsRuntime = (): void => {
  if (!relaysLive) void loadRuntime()
}

// The ladder's attempt: a network error loads the whole source again (a manifest that never
// loaded is fetched anew), an on-demand title from where it is now rather than where it was
// first started; a media error is recovered, from the second attempt on with the audio codec
// swapped.
function mend(hls: Hls, load: StreamLoad, url: string, error: ErrorData, attempt: number) {
  const { video } = load
  if (error.type === NETWORK_ERROR) {
    if (hls.latestLevelDetails?.live === false && video.currentTime > 0) hls.config.startPosition = video.currentTime
    hls.loadSource(url)
  } else if (error.type === MEDIA_ERROR) {
    if (attempt > 0) hls.swapAudioCodec()
    hls.recoverMediaError()
    load.playOnUnlessPaused()
  }
}

/**
 * HLS through hls.js, or through the element where hls.js cannot run and the element can.
 * Resolves false when the load stopped with its status set (or was torn down).
 */
export async function playHlsJs(load: StreamLoad, url: string): Promise<boolean> {
  const { Hls, Events, createHls } = await loadRuntime()
  if (load.cancelled) return false
  if (!Hls.isSupported()) {
    if (load.video.canPlayType('application/vnd.apple.mpegurl')) {
      playPlain(load, url)
      return true
    }
    load.fail('Your browser does not support HLS playback.')
    return false
  }
  const hls = createHls(load.tile, load.resumeAt)
  // Once destroyed, the instance is forgotten: its late events change nothing.
  let destroyed = false
  const destroy = () => {
    if (destroyed) return
    destroyed = true
    load.controls = {}
    hls.destroy()
  }
  load.onStop(destroy)
  load.controls = {
    setLevel: (index) => (hls.currentLevel = index),
    setAudioTrack: (id) => (hls.audioTrack = id),
    setSubtitleTrack: (id) => (hls.subtitleTrack = id),
  }

  hls.on(Events.MANIFEST_PARSED, (_, data) => {
    load.succeed()
    load.show({ levels: data.levels, audioTracks: data.audioTracks, subtitleTracks: data.subtitleTracks })
  })
  hls.on(Events.LEVELS_UPDATED, (_, data) => load.show({ levels: data.levels }))
  hls.on(Events.LEVEL_LOADED, (_, data) => {
    if (data.details.live) load.show({ live: true })
  })
  hls.on(Events.LEVEL_SWITCHED, (_, data) => load.showLevel(data.level))
  hls.on(Events.AUDIO_TRACK_SWITCHED, (_, data) => load.show({ audioTracks: hls.audioTracks, audioTrack: data.id }))
  hls.on(Events.SUBTITLE_TRACK_SWITCH, (_, data) =>
    load.show({ subtitleTracks: hls.subtitleTracks, subtitleTrack: data.id }),
  )
  hls.on(Events.ERROR, (_, data) => {
    if (load.cancelled || destroyed) return
    if (!data.fatal) {
      log.warn('Non-fatal HLS event:', data)
      return
    }
    log.error('Fatal HLS error:', data)
    load.retry(
      data,
      (attempt) => {
        if (!destroyed) mend(hls, load, url, data, attempt)
      },
      destroy,
    )
  })
  // Each step runs much of hls.js for the first time: in tasks of their own, the first stream
  // holds the page no longer than any one of them.
  await nextTask()
  if (load.cancelled) return false
  hls.loadSource(url)
  await nextTask()
  if (load.cancelled) return false
  hls.attachMedia(load.video)
  return true
}
