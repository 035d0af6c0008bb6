import { z } from 'zod'
import type { XtreamCredentials } from '@/domain/channel'
import { fetchPlaylistText } from '@/api/providers/playlist'
import { CATEGORY_FETCH_CONCURRENCY, mapWithConcurrency } from '@/lib/map-with-concurrency'
import { LOGIN_REFUSED_MESSAGE, NOT_A_LIST_MESSAGE, parseJsonReply, textForm } from '@/api/providers/provider-values'
import { readCategories, type XtreamCategory } from './xtream-records'
import { xtreamApiUrl } from './xtream-urls'

export interface FetchXtreamChannelsOptions {
  /** Categories done so far and in all. */
  onProgress?: (loaded: number, total: number) => void
  /** Ends the requests in flight (a newer load or Clear took over). */
  signal?: AbortSignal
}

interface CatalogueActions {
  categories: string
  list: string
  /** The live catalogue needs its category list; movies and series can do without it. */
  requiresCategoryList: boolean
}

// A panel that does not accept the account answers every action with user_info.auth = 0.
const RefusedLogin = z.object({ user_info: z.object({ auth: z.union([z.literal(0), z.literal('0')]) }) })

export async function fetchJson(url: string, signal?: AbortSignal): Promise<unknown> {
  const reply = parseJsonReply(await fetchPlaylistText(url, { signal }))
  if (RefusedLogin.safeParse(reply).success) throw new Error(LOGIN_REFUSED_MESSAGE)
  return reply
}

async function fetchListOrNothing(url: string, signal: AbortSignal | undefined): Promise<unknown[] | undefined> {
  try {
    const reply = await fetchJson(url, signal)
    return Array.isArray(reply) ? reply : undefined
  } catch (error) {
    // A cancelled load ends here, not in one request per category.
    if (signal?.aborted) throw error
    return undefined
  }
}

/**
 * The raw entries of one catalogue: one bulk request first (fast and gentle on the provider),
 * then, only when that fails, one request per category with a bounded number in flight.
 */
export async function loadCatalogueEntries(
  account: XtreamCredentials,
  actions: CatalogueActions,
  options: FetchXtreamChannelsOptions,
): Promise<{ categories: XtreamCategory[]; entries: unknown[] }> {
  const { signal } = options
  const categoryReply = await fetchJson(xtreamApiUrl(account, actions.categories), signal)
  const categoryList = Array.isArray(categoryReply) ? categoryReply : undefined
  if (categoryList === undefined && actions.requiresCategoryList) throw new Error(NOT_A_LIST_MESSAGE)
  const categories = readCategories(categoryList ?? [])
  const total = categories.length

  const bulk = await fetchListOrNothing(xtreamApiUrl(account, actions.list), signal)
  if (bulk !== undefined) {
    options.onProgress?.(total, total)
    return { categories, entries: bulk }
  }
  if (categoryList === undefined) throw new Error(NOT_A_LIST_MESSAGE)

  let completed = 0
  const perCategory = await mapWithConcurrency(categories, CATEGORY_FETCH_CONCURRENCY, async (category) => {
    const url = xtreamApiUrl(account, actions.list, ['category_id', textForm(category.category_id) ?? ''])
    const entries = (await fetchListOrNothing(url, signal)) ?? []
    completed += 1
    options.onProgress?.(completed, total)
    return entries
  })
  return { categories, entries: perCategory.flat() }
}
