import type { XtreamCredentials } from '@/domain/channel'
import { fetchPlaylistText, readPlaylist } from '@/api/providers/playlist'
import { mapCatalogue, startCatalogueWorker } from '@/api/providers/catalogue/catalogue-client'
import { xtreamReply } from '@/api/providers/catalogue/catalogue-jobs'
import type { XtreamList } from '@/api/providers/catalogue/catalogue-messages'
import { CATEGORY_FETCH_CONCURRENCY, mapWithConcurrency } from '@/lib/map-with-concurrency'
import { NOT_A_LIST_MESSAGE, textForm } from '@/api/providers/provider-values'
import { categoryNames, readCategories } from './xtream-records'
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
  /** Which records the list's entries are read as. */
  records: XtreamList
  /** The live catalogue needs its category list; movies and series can do without it. */
  requiresCategoryList: boolean
}

export async function fetchJson(url: string, signal?: AbortSignal): Promise<unknown> {
  return xtreamReply(await fetchPlaylistText(url, { signal }))
}

/** One list read and mapped in the catalogue worker; undefined when it is not a list of the account. */
async function fetchListOrNothing<T>(
  url: string,
  records: XtreamList,
  account: XtreamCredentials,
  groups: [string, string][],
  signal: AbortSignal | undefined,
): Promise<T[] | undefined> {
  try {
    const job = { kind: 'xtream', list: records, account, groups } as const
    return (await readPlaylist(url, { signal }, (body) => mapCatalogue<T>({ ...job, body }, signal))).items
  } catch (error) {
    // A cancelled load ends here, not in one request per category.
    if (signal?.aborted) throw error
    return undefined
  }
}

/**
 * The records of one catalogue: one bulk request first (fast and gentle on the provider),
 * then, only when that fails, one request per category with a bounded number in flight.
 */
export async function loadCatalogue<T>(
  account: XtreamCredentials,
  actions: CatalogueActions,
  options: FetchXtreamChannelsOptions,
): Promise<T[]> {
  const { signal } = options
  startCatalogueWorker()
  const categoryReply = await fetchJson(xtreamApiUrl(account, actions.categories), signal)
  const categoryList = Array.isArray(categoryReply) ? categoryReply : undefined
  if (categoryList === undefined && actions.requiresCategoryList) throw new Error(NOT_A_LIST_MESSAGE)
  const categories = readCategories(categoryList ?? [])
  const total = categories.length
  const groups = [...categoryNames(categories)]
  const list = (url: string) => fetchListOrNothing<T>(url, actions.records, account, groups, signal)

  const bulk = await list(xtreamApiUrl(account, actions.list))
  if (bulk !== undefined) {
    options.onProgress?.(total, total)
    return bulk
  }
  if (categoryList === undefined) throw new Error(NOT_A_LIST_MESSAGE)

  let completed = 0
  const perCategory = await mapWithConcurrency(categories, CATEGORY_FETCH_CONCURRENCY, async (category) => {
    const url = xtreamApiUrl(account, actions.list, ['category_id', textForm(category.category_id) ?? ''])
    const records = (await list(url)) ?? []
    completed += 1
    options.onProgress?.(completed, total)
    return records
  })
  return perCategory.flat()
}
