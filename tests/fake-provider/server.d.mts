import type { IncomingHttpHeaders } from 'node:http'

export type FailureMode =
  | '401'
  | '500'
  | 'slow'
  | 'malformed-json'
  | 'json-error'
  | 'auth-refused'
  | 'html'
  | 'reset'
  | 'cut-short'
  | 'trickle'
  | `${number}`

export interface FailureRule {
  mode: FailureMode
  /** RegExp or substring of the request's path and query; every request when absent. */
  match?: RegExp | string
  times?: number
  delayMs?: number
}

export interface XtreamAccount {
  username: string
  password: string
  expDate: unknown
  /** 0: the panel answers every action with user_info.auth 0 (an expired or disabled account). */
  auth?: 0 | 1
}

/** Text is sent as UTF-8; { body, type } as those bytes under that content type. */
export type FakePlaylist = string | { body: string | Uint8Array; type: string }

export type JsonRecord = Record<string, unknown>

export interface XtreamCatalogue {
  liveCategories: JsonRecord[]
  liveStreams: unknown[]
  vodCategories: JsonRecord[]
  vodStreams: unknown[]
  vodInfo: Record<string, unknown>
  seriesCategories: JsonRecord[]
  series: unknown[]
  seriesInfo: Record<string, unknown>
}

export interface StalkerPortal {
  genres: unknown[]
  channels: unknown[]
}

export interface FakeProviderOptions {
  port?: number
  fixturesDir?: string
  mediaDir?: string
  playlists?: Record<string, FakePlaylist>
  xtream?: {
    accounts?: XtreamAccount[]
    catalogue?: Partial<XtreamCatalogue>
    size?: { categoryCount?: number; perCategory?: number }
  }
  /** reportedTotal: the channel count the portal claims, when it is not the true one. */
  stalker?: {
    macAddresses?: string[]
    portal?: Partial<StalkerPortal>
    pageSize?: number
    reportedTotal?: number
    tokenTtlMs?: number
    size?: { channelCount?: number }
  }
}

/** How media files are answered: bytes per second, and where the connection breaks off. */
export interface MediaPace {
  bytesPerSecond?: number
  cutAfterBytes?: number
}

export interface FakeProviderContext {
  port: number
  pace: MediaPace
  playlists: Record<string, FakePlaylist>
  xtream: { accounts: XtreamAccount[]; catalogue: XtreamCatalogue }
  stalker: {
    macAddresses: string[]
    portal: StalkerPortal
    pageSize?: number
    reportedTotal?: number
    tokenTtlMs: number
    tokens: Map<string, unknown>
    links: Set<string>
  }
}

export interface LoggedRequest {
  method: string
  path: string
  headers: IncomingHttpHeaders
}

export interface FakeProvider {
  url: string
  port: number
  ctx: FakeProviderContext
  failures: { add(rule: FailureRule): void; clear(): void }
  requests: LoggedRequest[]
  stats: { inFlight: number; maxInFlight: number }
  close(): Promise<void>
}

export function startFakeProvider(options?: FakeProviderOptions): Promise<FakeProvider>
