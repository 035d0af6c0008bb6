import Hls, { type HlsConfig } from 'hls.js'

// WebKit's GStreamer pipeline can deadlock its web process when a seek arrives while it is still
// plugging in decoders for the first appended data. The start-position seek, and any start-gap
// jump, wait a while after the first append so the pipeline is built before it is flushed. The
// page sees nothing of that building, so the wait is a time: 400 ms still hung now and then
// when the page was busy, as on a channel switch.
const SETTLE_MS = 1000
const settling = new WeakSet<HTMLMediaElement>()
const { streamController: StreamController, gapController: GapController } = Hls.DefaultConfig

class SettledStartStreamController extends StreamController {
  protected seekToStartPos(): void {
    const media = this.media
    if (!media) return
    settling.add(media)
    setTimeout(() => {
      settling.delete(media)
      if (this.media === media) super.seekToStartPos()
    }, SETTLE_MS)
  }
}

class SettledStartGapController extends GapController! {
  tick(): void {
    const media = (this as unknown as { media: HTMLMediaElement | null }).media
    if (media && settling.has(media)) return
    super.tick()
  }
}

/** Only WebKit's media stack needs this; Chromium's starts at once. */
export const settledStartControllers: Partial<HlsConfig> = /\bChrome\//.test(navigator.userAgent)
  ? {}
  : { streamController: SettledStartStreamController, gapController: SettledStartGapController }
