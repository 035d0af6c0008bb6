import type { Level, MediaPlaylist } from 'hls.js'

export type LevelInfo = Pick<Level, 'height' | 'bitrate'>
export type TrackInfo = Pick<MediaPlaylist, 'id' | 'name' | 'lang'>

export const SKIP_SECONDS = 10
export const PLAYBACK_RATES = [0.5, 0.75, 1, 1.25, 1.5, 2]

export function levelLabel(level: LevelInfo): string {
  if (level.height) return `${level.height}p`
  if (level.bitrate) return `${Math.round(level.bitrate / 1000)} kbps`
  return 'Unknown'
}

export function trackLabel(track: TrackInfo, index: number): string {
  return track.name || track.lang || `Track ${index + 1}`
}

export interface TrackCounts {
  levels: number
  audioTracks: number
  subtitleTracks: number
}

/** The tracks group shows when there is a choice to make. */
export function hasTrackGroup({ levels, audioTracks, subtitleTracks }: TrackCounts): boolean {
  return levels > 1 || audioTracks > 1 || subtitleTracks > 0
}

export function formatOffset(offset: number): string {
  return `${offset > 0 ? '+' : ''}${offset.toFixed(1)}s`
}

export const rateLabel = (rate: number) => `${rate}x`
