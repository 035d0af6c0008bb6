import { clearCachedChannels, saveCachedChannels } from '../channel-cache'
import { extractTvgUrl, parseM3u } from '@/api/providers/m3u/m3u-parser'
import { fetchPlaylistText } from '@/api/providers/playlist'
import { fetchStalkerChannels } from '@/api/providers/stalker/stalker-api'
import { buildXtreamEpgUrl, fetchXtreamAccountInfo, fetchXtreamChannels } from '@/api/providers/xtream/xtream-api'
import { getErrorMessage } from '@/lib/errors'
import type { Channel, StalkerCredentials, StreamSource, XtreamCredentials } from '@/domain/channel'
import { defaultPlaylistName, sourcesEqual } from '@/domain/stream-source'
import { useAppStore } from '@/features/app-state'
import { useAuthStore } from '@/features/account'
import { showScreen } from '@/features/navigation'
import { firstSelectableChannel, handleSelectChannel, resetPlayback } from '@/features/playback'
import { EMPTY_CATALOGUES, usePlaylistStore, type PlaylistSessionState } from '../store'
import { invalidateCatalogues, invalidateLoads, isCurrent, startLoad, type LoadTicket } from './load-generation'

const NO_CHANNELS = 'Error processing playlist: No valid channels found in the playlist'
const FILE_NOT_REFRESHABLE = 'This playlist was loaded from a local file and can’t be refreshed automatically.'

function afterNextPaint(step: () => void): void {
  requestAnimationFrame(() => setTimeout(step, 0))
}

const setSession = (state: Partial<PlaylistSessionState>) => usePlaylistStore.setState(state)

function emptyCatalogues(): void {
  invalidateCatalogues()
  setSession(EMPTY_CATALOGUES)
}

/** Installs a channel list; false (and the old list kept) when it is empty. */
export function applyParsedChannels(parsed: Channel[], preserveSelection = false): boolean {
  if (parsed.length === 0) {
    setSession({ playlistErrorMessage: NO_CHANNELS, playlistLoadingMessage: null })
    return false
  }
  useAppStore.getState().setChannels(parsed)
  setSession({ playlistErrorMessage: null, playlistLoadingMessage: null })
  // Storing a large list takes the page's thread for a while: not before its first rows show.
  afterNextPaint(() => void saveCachedChannels(parsed))
  if (preserveSelection) return true
  // A new list may belong to another account: its catalogues go with the old one.
  emptyCatalogues()
  const first = firstSelectableChannel(parsed)
  if (first) handleSelectChannel(first)
  showScreen('live-tv')
  return true
}

export function processM3uContent(content: string, preserveSelection = false): boolean {
  if (!applyParsedChannels(parseM3u(content), preserveSelection)) return false
  setSession({ epgUrl: extractTvgUrl(content), xtreamExpiresAt: null })
  return true
}

/** Adds the source to the saved playlists, or brings a saved account's password up to date. */
export function saveIfNewSource(source: StreamSource): void {
  if (source.kind === 'file') return
  const { savedPlaylists, addSavedPlaylist, updateSavedPlaylist } = useAppStore.getState()
  const saved = savedPlaylists.find((entry) => sourcesEqual(entry.source, source))
  if (!saved) addSavedPlaylist(defaultPlaylistName(source), source)
  else if (saved.source.kind === 'xtream' && source.kind === 'xtream' && saved.source.password !== source.password) {
    updateSavedPlaylist(saved.id, { source })
  }
}

/** Records a successfully loaded source; a signed-in load also stands for the start-up restore. */
function recordSource(source: StreamSource): void {
  useAppStore.getState().setLastLoadedSource(source)
  saveIfNewSource(source)
  if (useAuthStore.getState().user) setSession({ restoreAttempted: true })
}

function begin(loadingText: string): LoadTicket {
  const ticket = startLoad()
  setSession({ playlistLoadingMessage: loadingText, playlistErrorMessage: null })
  return ticket
}

function fail(ticket: LoadTicket, lead: string, error: unknown): void {
  if (!isCurrent(ticket)) return
  setSession({ playlistErrorMessage: `${lead}${getErrorMessage(error)}`, playlistLoadingMessage: null })
}

/** A refresh applies only while the source it refreshed is still the one loaded. */
function stillLoaded(source: StreamSource): boolean {
  const loaded = useAppStore.getState().lastLoadedSource
  return loaded !== null && sourcesEqual(loaded, source)
}

export async function loadM3uPlaylistFromUrl(url: string, preserveSelection = false): Promise<void> {
  const ticket = begin('Loading playlist...')
  const source: StreamSource = { kind: 'url', url }
  try {
    const text = await fetchPlaylistText(url, { signal: ticket.signal })
    if (!isCurrent(ticket)) return
    if (preserveSelection && !stillLoaded(source)) return
    if (!processM3uContent(text, preserveSelection)) return
    recordSource(source)
  } catch (error) {
    fail(ticket, 'Failed to load playlist: ', error)
  }
}

function progressText(lead: string, ticket: LoadTicket) {
  return (loaded: number, total: number) => {
    if (isCurrent(ticket)) setSession({ playlistLoadingMessage: `${lead} (${loaded}/${total} categories)` })
  }
}

interface AccountChannels {
  channels: Channel[]
  /** Why the list may be incomplete (a portal that sent fewer channels than it reported). */
  notice?: string
}

async function fetchAccountChannels(
  source: XtreamCredentials | StalkerCredentials,
  lead: string,
  ticket: LoadTicket,
): Promise<AccountChannels> {
  if ('macAddress' in source) {
    let notice: string | undefined
    const onShortfall = (text: string) => (notice = text)
    const channels = await fetchStalkerChannels(source.server, source.macAddress, {
      signal: ticket.signal,
      onShortfall,
    })
    return { channels, notice }
  }
  const { server, username, password } = source
  const options = { signal: ticket.signal, onProgress: progressText(lead, ticket) }
  return { channels: await fetchXtreamChannels(server, username, password, options) }
}

/** Installs an account's list; a shortfall notice stays on show in place of the error text. */
function installAccount({ channels, notice }: AccountChannels, preserveSelection = false): boolean {
  if (!applyParsedChannels(channels, preserveSelection)) return false
  if (notice) setSession({ playlistErrorMessage: notice })
  return true
}

export async function handleXtreamLogin(credentials: XtreamCredentials): Promise<void> {
  const ticket = begin('Loading playlist...')
  const { server, username, password } = credentials
  try {
    const list = await fetchAccountChannels(credentials, 'Loading playlist...', ticket)
    if (!isCurrent(ticket) || !installAccount(list)) return
    setSession({ epgUrl: buildXtreamEpgUrl(server, username, password), xtreamExpiresAt: null })
    recordSource({ kind: 'xtream', server, username, password })
  } catch (error) {
    fail(ticket, 'Failed to load playlist: ', error)
    return
  }
  fetchXtreamAccountInfo(server, username, password)
    .then((info) => {
      if (isCurrent(ticket)) setSession({ xtreamExpiresAt: info.expiresAt })
    })
    .catch(() => {})
}

export async function handleStalkerLogin(credentials: StalkerCredentials): Promise<void> {
  const ticket = begin('Loading playlist...')
  const { server, macAddress } = credentials
  try {
    const list = await fetchAccountChannels(credentials, 'Loading playlist...', ticket)
    if (!isCurrent(ticket) || !installAccount(list)) return
    setSession({ epgUrl: undefined, xtreamExpiresAt: null })
    recordSource({ kind: 'stalker', server, macAddress })
  } catch (error) {
    fail(ticket, 'Failed to load playlist: ', error)
  }
}

async function refreshAccount(source: Extract<StreamSource, { kind: 'xtream' | 'stalker' }>): Promise<void> {
  const ticket = begin('Refreshing playlist...')
  try {
    const list = await fetchAccountChannels(source, 'Refreshing playlist...', ticket)
    if (isCurrent(ticket) && stillLoaded(source)) installAccount(list, true)
  } catch (error) {
    fail(ticket, 'Failed to refresh playlist: ', error)
  }
}

export function refreshXtream(credentials: XtreamCredentials): Promise<void> {
  return refreshAccount({ kind: 'xtream', ...credentials })
}

export function refreshStalker(credentials: StalkerCredentials): Promise<void> {
  return refreshAccount({ kind: 'stalker', ...credentials })
}

export async function handleFileUpload(file: Blob): Promise<void> {
  const ticket = begin('Reading file...')
  let text: string
  try {
    text = await file.text()
  } catch (error) {
    fail(ticket, 'Failed to read file: ', error)
    return
  }
  if (!isCurrent(ticket) || !processM3uContent(text)) return
  // A file's list is never refreshed, restored or saved.
  useAppStore.getState().setLastLoadedSource(null)
}

export function handleRefresh(): Promise<void> {
  const { lastLoadedSource: source, channels } = useAppStore.getState()
  if (source?.kind === 'url') return loadM3uPlaylistFromUrl(source.url, true)
  if (source?.kind === 'xtream') return refreshXtream(source)
  if (source?.kind === 'stalker') return refreshStalker(source)
  setSession({ playlistErrorMessage: channels.length > 0 ? FILE_NOT_REFRESHABLE : 'No playlist to refresh.' })
  return Promise.resolve()
}

export function handleValidationError(message: string): void {
  setSession({ playlistErrorMessage: message })
}

/** Everything a loaded playlist brought, gone; what the profile keeps (cache, saved playlists) stays. */
export function unloadPlaylist(): void {
  invalidateLoads()
  emptyCatalogues()
  const app = useAppStore.getState()
  app.setChannels([])
  app.selectChannel('', '', '')
  setSession({ epgUrl: undefined, xtreamExpiresAt: null, playlistLoadingMessage: null, playlistErrorMessage: null })
  resetPlayback()
}

export function handleClear(): void {
  void clearCachedChannels()
  unloadPlaylist()
  const app = useAppStore.getState()
  app.setLastPlayedChannel(null)
  app.setLastLoadedSource(null)
}
