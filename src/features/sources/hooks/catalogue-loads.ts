import {
  fetchXtreamSeries,
  fetchXtreamSeriesCategories,
  fetchXtreamVod,
  fetchXtreamVodCategories,
} from '@/api/providers/xtream/xtream-api'
import { getErrorMessage } from '@/lib/errors'
import { sourcesEqual } from '@/domain/stream-source'
import { useAppStore } from '@/features/app-state'
import { usePlaylistStore, type CatalogueProgress, type PlaylistSessionState } from '../store'
import { catalogueTicket, isCatalogueCurrent } from './load-generation'

type Account = { server: string; username: string; password: string }

interface CatalogueKind {
  items: 'vodItems' | 'seriesItems'
  categories: 'vodCategories' | 'seriesCategories'
  loading: 'vodLoading' | 'seriesLoading'
  progress: 'vodLoadingProgress' | 'seriesLoadingProgress'
  error: 'vodErrorMessage' | 'seriesErrorMessage'
  fetchItems: (
    server: string,
    username: string,
    password: string,
    options: { onProgress: (loaded: number, total: number) => void },
  ) => Promise<unknown[]>
  fetchCategories: (server: string, username: string, password: string) => Promise<unknown[]>
  failure: string
}

const MOVIES: CatalogueKind = {
  items: 'vodItems',
  categories: 'vodCategories',
  loading: 'vodLoading',
  progress: 'vodLoadingProgress',
  error: 'vodErrorMessage',
  fetchItems: fetchXtreamVod,
  fetchCategories: fetchXtreamVodCategories,
  failure: 'Failed to load movies: ',
}

const SERIES: CatalogueKind = {
  items: 'seriesItems',
  categories: 'seriesCategories',
  loading: 'seriesLoading',
  progress: 'seriesLoadingProgress',
  error: 'seriesErrorMessage',
  fetchItems: fetchXtreamSeries,
  fetchCategories: fetchXtreamSeriesCategories,
  failure: 'Failed to load series: ',
}

const set = (state: Partial<Record<keyof PlaylistSessionState, unknown>>) =>
  usePlaylistStore.setState(state as Partial<PlaylistSessionState>)

/**
 * Fetches one catalogue of the loaded account when a screen first needs it. Its result applies only
 * while no new list, Clear or profile switch emptied the catalogues meanwhile, and only to the
 * account it was fetched for.
 */
async function loadCatalogue(kind: CatalogueKind): Promise<void> {
  const source = useAppStore.getState().lastLoadedSource
  const session = usePlaylistStore.getState()
  if (source?.kind !== 'xtream' || session[kind.items].length > 0 || session[kind.loading]) return
  const ticket = catalogueTicket()
  const current = () => isCatalogueCurrent(ticket) && sameAccount(source)
  set({ [kind.loading]: true, [kind.progress]: undefined, [kind.error]: null })
  const { server, username, password } = source
  const onProgress = (loaded: number, total: number) => {
    if (current()) set({ [kind.progress]: { loaded, total } satisfies CatalogueProgress })
  }
  try {
    const [items, categories] = await Promise.all([
      kind.fetchItems(server, username, password, { onProgress }),
      kind.fetchCategories(server, username, password),
    ])
    if (current()) set({ [kind.items]: items, [kind.categories]: categories })
  } catch (error) {
    if (current()) set({ [kind.error]: `${kind.failure}${getErrorMessage(error)}` })
  } finally {
    if (isCatalogueCurrent(ticket)) set({ [kind.loading]: false })
  }
}

function sameAccount(account: Account & { kind: 'xtream' }): boolean {
  const loaded = useAppStore.getState().lastLoadedSource
  return loaded !== null && sourcesEqual(loaded, account)
}

export const loadVod = () => loadCatalogue(MOVIES)
export const loadSeries = () => loadCatalogue(SERIES)
