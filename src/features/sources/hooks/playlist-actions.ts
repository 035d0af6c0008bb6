import { clearCachedChannels, saveCachedChannels } from '../channel-cache'
import { readM3uPlaylist } from '@/api/providers/m3u/m3u-parser'
import { clientFor } from '@/api/providers/client-for'
import type { ProviderSource } from '@/api/providers/provider-client'
import { fetchXtreamAccountInfo } from '@/api/providers/xtream/xtream-api'
import { getErrorMessage } from '@/lib/errors'
import { isFirebaseConfigured } from '@/lib/firebase'
import type { Channel, StalkerCredentials, StreamSource, XtreamCredentials } from '@/domain/channel'
import { defaultPlaylistName, sourcesEqual } from '@/domain/stream-source'
import { useAppStore } from '@/features/app-state'
import { useAuthStore } from '@/features/account'
import { afterScreenShown, showScreen } from '@/features/navigation'
import { firstSelectableChannel, handleSelectChannel, resetPlayback } from '@/features/playback'
import { holdNextStreamForPaint } from '@/features/player'
import { EMPTY_CATALOGUES, usePlaylistStore, type PlaylistSessionState } from '../store'
import { invalidateCatalogues, invalidateLoads, isCurrent, startLoad, type LoadTicket } from './load-generation'
import { signInLetsRestore } from './restore-conditions'
import { nextTask } from '@/lib/next-task'
import { ignoreFailure } from '@/lib/ignore-failure'

const NO_CHANNELS = 'Error processing playlist: No valid channels found in the playlist'
const FILE_NOT_REFRESHABLE = 'This playlist was loaded from a local file and can’t be refreshed automatically.'

const setSession = (state: Partial<PlaylistSessionState>) => usePlaylistStore.setState(state)

function emptyCatalogues(): void {
  invalidateCatalogues()
  setSession(EMPTY_CATALOGUES)
}

/**
 * Installs a channel list; false (and the old list kept) when it is empty, with the source's
 * reason (not an M3U playlist, no playable entries) where one is known.
 */
export function applyParsedChannels(parsed: Channel[], preserveSelection = false, emptyReason?: string): boolean {
  if (parsed.length === 0) {
    const text = emptyReason ? `${NO_CHANNELS} (${emptyReason})` : NO_CHANNELS
    setSession({ playlistErrorMessage: text, playlistLoadingMessage: null })
    return false
  }
  useAppStore.getState().setChannels(parsed)
  setSession({ playlistErrorMessage: null, playlistLoadingMessage: null })
  if (!preserveSelection) startNewList(parsed)
  // Storing a large list takes the page's thread for a while: not before its first rows show.
  void afterScreenShown().then(() => saveCachedChannels(parsed))
  return true
}

/** A new list opens on Live TV at its first channel. */
function startNewList(parsed: Channel[]): void {
  // A new list may belong to another account: its catalogues go with the old one.
  emptyCatalogues()
  const first = firstSelectableChannel(parsed)
  // The list's first rows paint before its stream starts.
  holdNextStreamForPaint()
  if (first) handleSelectChannel(first)
  showScreen('live-tv')
}

export function processM3uContent(content: string, preserveSelection = false): boolean {
  const { channels, guideUrl, emptyReason } = readM3uPlaylist(content)
  if (!applyParsedChannels(channels, preserveSelection, emptyReason)) return false
  setSession({ epgUrl: guideUrl, xtreamExpiresAt: null })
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

/** Records a successfully loaded source; a load the restore would follow also stands for it. */
function recordSource(source: StreamSource): void {
  useAppStore.getState().setLastLoadedSource(source)
  saveIfNewSource(source)
  const signedIn = useAuthStore.getState().user !== null
  if (signInLetsRestore({ signInConfigured: isFirebaseConfigured, signedIn })) setSession({ restoreAttempted: true })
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

type LoadKind = 'load' | 'refresh'

const LOADING_TEXT: Record<LoadKind, string> = { load: 'Loading playlist...', refresh: 'Refreshing playlist...' }
const FAILURE_LEAD: Record<LoadKind, string> = {
  load: 'Failed to load playlist: ',
  refresh: 'Failed to refresh playlist: ',
}

/**
 * One provider load. A load installs the list and records the source with its guide address;
 * a refresh only replaces the list of the source still loaded. Resolves to the load's ticket
 * when it installed channels.
 */
async function loadFromProvider(
  source: ProviderSource,
  kind: LoadKind,
  preserveSelection: boolean,
): Promise<LoadTicket | null> {
  const lead = LOADING_TEXT[kind]
  const ticket = begin(lead)
  let notice: string | undefined
  try {
    const { channels, guideUrl, emptyReason } = await clientFor(source).loadChannels({
      signal: ticket.signal,
      onProgress: (loaded, total) => {
        if (isCurrent(ticket)) setSession({ playlistLoadingMessage: `${lead} (${loaded}/${total} categories)` })
      },
      onShortfall: (text) => (notice = text),
    })
    // The list goes in by a task of its own: the provider's last progress text draws before it.
    await nextTask()
    if (!isCurrent(ticket) || (preserveSelection && !stillLoaded(source))) return null
    if (!applyParsedChannels(channels, preserveSelection, emptyReason)) return null
    // A portal that sent fewer channels than it reported says so where load errors show.
    if (notice) setSession({ playlistErrorMessage: notice })
    if (kind === 'load') {
      // The guide and the record of the source redraw the page again: after the first rows.
      await afterScreenShown()
      // Unless Clear or a newer list took the list's place meanwhile (a newer load that fails keeps it).
      if (useAppStore.getState().channels !== channels) return null
      setSession({ epgUrl: guideUrl, xtreamExpiresAt: null })
      recordSource(source)
    }
    return ticket
  } catch (error) {
    fail(ticket, FAILURE_LEAD[kind], error)
    return null
  }
}

export async function loadM3uPlaylistFromUrl(url: string, preserveSelection = false): Promise<void> {
  await loadFromProvider({ kind: 'url', url }, 'load', preserveSelection)
}

export async function handleXtreamLogin({ server, username, password }: XtreamCredentials): Promise<void> {
  const ticket = await loadFromProvider({ kind: 'xtream', server, username, password }, 'load', false)
  if (ticket === null) return
  void ignoreFailure(fetchXtreamAccountInfo(server, username, password), 'optional').then((info) => {
    if (info && isCurrent(ticket)) setSession({ xtreamExpiresAt: info.expiresAt })
  })
}

export async function handleStalkerLogin({ server, macAddress }: StalkerCredentials): Promise<void> {
  await loadFromProvider({ kind: 'stalker', server, macAddress }, 'load', false)
}

export async function refreshXtream({ server, username, password }: XtreamCredentials): Promise<void> {
  await loadFromProvider({ kind: 'xtream', server, username, password }, 'refresh', true)
}

export async function refreshStalker({ server, macAddress }: StalkerCredentials): Promise<void> {
  await loadFromProvider({ kind: 'stalker', server, macAddress }, 'refresh', true)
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
function unloadPlaylist(): void {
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
