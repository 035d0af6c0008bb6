import { readCachedChannels } from '../channel-cache'
import { buildXtreamEpgUrl } from '@/api/providers/xtream/xtream-api'
import type { StreamSource } from '@/domain/channel'
import { usePlaylistStore } from '../store'
import { isCurrent, startLoad } from './load-generation'
import {
  applyParsedChannels,
  handleStalkerLogin,
  handleXtreamLogin,
  loadM3uPlaylistFromUrl,
  refreshStalker,
  refreshXtream,
} from './playlist-actions'

type RestorableSource = Exclude<StreamSource, { kind: 'file' }>

export interface RestoreConditions {
  authLoading: boolean
  /** False in a build without sign-in: nobody can ever sign in there, so nobody needs to. */
  signInConfigured: boolean
  signedIn: boolean
  lastLoadedSource: StreamSource | null
  restoreAttempted: boolean
}

/** The source the start-up restore should load now, or null while one of its conditions fails. */
export function sourceToRestore(conditions: RestoreConditions): RestorableSource | null {
  const { authLoading, signInConfigured, signedIn, lastLoadedSource: source, restoreAttempted } = conditions
  if (authLoading || (signInConfigured && !signedIn)) return null
  if (restoreAttempted || source === null || source.kind === 'file') return null
  return source
}

/** The cached list at once (when there is one), then the provider in the background. */
export async function restoreSource(source: RestorableSource): Promise<void> {
  const ticket = startLoad()
  const cached = await readCachedChannels()
  if (!isCurrent(ticket)) return
  if (cached && cached.length > 0 && applyParsedChannels(cached)) {
    if (source.kind === 'xtream') {
      usePlaylistStore.setState({ epgUrl: buildXtreamEpgUrl(source.server, source.username, source.password) })
    }
    if (source.kind === 'url') return loadM3uPlaylistFromUrl(source.url, true)
    if (source.kind === 'xtream') return refreshXtream(source)
    return refreshStalker(source)
  }
  if (source.kind === 'url') return loadM3uPlaylistFromUrl(source.url)
  if (source.kind === 'xtream') return handleXtreamLogin(source)
  return handleStalkerLogin(source)
}
