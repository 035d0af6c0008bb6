// hls.js and what it runs with; loaded on the first HLS address, so not in the start-up bundle.
import Hls, { Events, type HlsConfig } from 'hls.js'
import workerPath from 'hls.js/dist/hls.worker.js?url'
import { HostLoader } from './host-loader'
import { settledStartConfig, settleStart } from './settled-start'

export { Events, Hls }

// A multiview tile never needs more picture than its own size, and four live streams must not
// keep growing their buffers behind the play head.
const TILE_LIMITS: Partial<HlsConfig> = { capLevelToPlayerSize: true, backBufferLength: 30, maxBufferLength: 20 }

/**
 * The transmuxer runs in a same-origin worker file, never a blob: script. A resumed title loads
 * from `startAt` (seconds) first, so its opening never plays before the resume seek.
 */
export function createHls(tile: boolean, startAt?: number): Hls {
  const hls = new Hls({
    workerPath,
    startPosition: startAt !== undefined && startAt > 0 ? startAt : -1,
    loader: HostLoader,
    ...settledStartConfig,
    ...(tile ? TILE_LIMITS : {}),
  })
  settleStart(hls)
  return hls
}
