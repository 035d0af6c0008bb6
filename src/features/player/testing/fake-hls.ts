import { act } from '@testing-library/react'
import { vi } from 'vitest'

type Listener = (event: string, data: unknown) => void

/** Stands in for hls.js: the test fires its events and reads what the engine called. */
export class FakeHls {
  static instances: FakeHls[] = []
  static supported = true
  static isSupported = () => FakeHls.supported
  listeners = new Map<string, Listener[]>()
  loadSource = vi.fn()
  attachMedia = vi.fn()
  recoverMediaError = vi.fn()
  swapAudioCodec = vi.fn()
  destroy = vi.fn()
  currentLevel = -1
  audioTrack = -1
  subtitleTrack = -1
  audioTracks = []
  subtitleTracks = []
  config = { startPosition: -1 }
  latestLevelDetails: { live: boolean } | null = null

  constructor(readonly tile: boolean) {
    FakeHls.instances.push(this)
  }

  on(event: string, listener: Listener) {
    this.listeners.set(event, [...(this.listeners.get(event) ?? []), listener])
  }

  emit(event: string, data: unknown) {
    for (const listener of this.listeners.get(event) ?? []) listener(event, data)
  }

  fail(type: string, details = 'manifestLoadError', code?: number) {
    this.emit('hlsError', { fatal: true, type, details, response: code === undefined ? undefined : { code } })
  }
}

export const fakeRuntime = () => ({
  Hls: FakeHls,
  Events: {
    MANIFEST_PARSED: 'hlsManifestParsed',
    LEVELS_UPDATED: 'hlsLevelsUpdated',
    LEVEL_SWITCHED: 'hlsLevelSwitched',
    AUDIO_TRACK_SWITCHED: 'hlsAudioTrackSwitched',
    SUBTITLE_TRACK_SWITCH: 'hlsSubtitleTrackSwitch',
    LEVEL_LOADED: 'hlsLevelLoaded',
    ERROR: 'hlsError',
  },
  createHls: (tile: boolean) => new FakeHls(tile),
})

/** Lets a stream's start run to its end: it takes a few tasks (timers, fake ones included). */
export const flushStart = () =>
  act(async () => {
    for (let step = 0; step < 3; step++)
      await (vi.isFakeTimers() ? vi.advanceTimersByTimeAsync(0) : new Promise((resolve) => setTimeout(resolve, 0)))
  })
