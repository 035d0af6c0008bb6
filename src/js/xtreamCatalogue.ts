import type { XtreamCredentials } from '../schemas/channel'
import { fetchPlaylistText } from './playlist'
import { CATEGORY_FETCH_CONCURRENCY, mapWithConcurrency } from './mapWithConcurrency'
import { NOT_A_LIST_MESSAGE, parseJsonReply, textForm } from './providerValues'
import { readCategories, type RawCategory } from './xtreamRecords'
import { xtreamApiUrl } from './xtreamUrls'

export interface FetchXtreamChannelsOptions {
  /** Categories done so far and in all. */
  onProgress?: (loaded: number, total: number) => void
  signal?: AbortSignal
}

interface CatalogueActions {
  categories: string
  list: string
  /** The live catalogue needs its category list; movies and series can do without it. */
  requiresCategoryList: boolean
}

export async function fetchJson(url: string, signal?: AbortSignal): Promise<unknown> {
  return parseJsonReply(await fetchPlaylistText(url, { signal }))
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
): Promise<{ categories: RawCategory[]; entries: unknown[] }> {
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
