import type { Channel, StreamSource } from '@/domain/channel'

/** A source a provider serves; a file's playlist is read by the page itself. */
export type ProviderSource = Exclude<StreamSource, { kind: 'file' }>

export interface LoadChannelsOptions {
  /** Categories done so far and in all, where the provider loads them one by one. */
  onProgress?: (loaded: number, total: number) => void
  /** A text for the user when the provider sent fewer channels than it reported. */
  onShortfall?: (notice: string) => void
  /** Ends the requests in flight (a newer load or Clear took over). */
  signal?: AbortSignal
}

export interface LoadedChannels {
  channels: Channel[]
  /** The guide (XMLTV) address the source names, if any. */
  guideUrl: string | undefined
  /** Why the source gave no channel, for the user ("not an M3U playlist", …); only when there is none. */
  emptyReason?: string
}

/** What every provider client does, whatever protocol it speaks. */
export interface ProviderClient {
  loadChannels(options?: LoadChannelsOptions): Promise<LoadedChannels>
}
