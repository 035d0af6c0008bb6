import { readCachedChannels } from '../channel-cache'
import { buildXtreamEpgUrl } from '@/api/providers/xtream/xtream-api'
import { usePlaylistStore } from '../store'
import type { RestorableSource } from './restore-conditions'
import { isCurrent, startLoad } from './load-generation'
import {
  applyParsedChannels,
  handleStalkerLogin,
  handleXtreamLogin,
  loadM3uPlaylistFromUrl,
  refreshStalker,
  refreshXtream,
} from './playlist-actions'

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
