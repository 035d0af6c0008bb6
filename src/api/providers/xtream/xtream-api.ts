import { z } from 'zod'
import type { Channel, XtreamCredentials } from '@/domain/channel'
import type { CatalogueCategory, Episode, SeriesDetail, SeriesItem, VodDetail, VodItem } from '@/domain/vod'
import { compact, NOT_A_LIST_MESSAGE, ScalarMember, TextMember, wholeTextNumber } from '@/api/providers/provider-values'
import { fetchJson, loadCatalogue, type FetchXtreamChannelsOptions } from './xtream-catalogue'
import { readCategories, readEpisode, toCatalogueCategory } from './xtream-records'
import { xtreamApiUrl, xtreamGuideUrl } from './xtream-urls'

export type { FetchXtreamChannelsOptions } from './xtream-catalogue'

export interface XtreamAccountInfo {
  /** Unix seconds, or null when the account does not expire. */
  expiresAt: number | null
}

const ObjectMember = z.record(z.string(), z.unknown()).catch({})
const RawVodInfo = z
  .object({
    info: z
      .object({
        plot: TextMember,
        cast: TextMember,
        director: TextMember,
        genre: TextMember,
        releasedate: TextMember,
        duration: TextMember,
      })
      .catch({}),
  })
  .catch({ info: {} })
const RawSeriesInfo = z
  .object({
    info: z
      .object({ plot: TextMember, cast: TextMember, director: TextMember, genre: TextMember, releaseDate: TextMember })
      .catch({}),
    episodes: ObjectMember,
  })
  .catch({ info: {}, episodes: {} })
const RawAccount = z
  .object({ user_info: z.object({ exp_date: ScalarMember.nullable() }).catch({}) })
  .catch({ user_info: {} })

function account(server: string, username: string, password: string): XtreamCredentials {
  return { server, username, password }
}

function present<T>(items: (T | undefined)[]): T[] {
  return items.filter((item): item is T => item !== undefined)
}

export async function fetchXtreamChannels(
  server: string,
  username: string,
  password: string,
  options: FetchXtreamChannelsOptions = {},
): Promise<Channel[]> {
  return loadCatalogue<Channel>(
    account(server, username, password),
    { categories: 'get_live_categories', list: 'get_live_streams', records: 'live', requiresCategoryList: true },
    options,
  )
}

export async function fetchXtreamVod(
  server: string,
  username: string,
  password: string,
  options: FetchXtreamChannelsOptions = {},
): Promise<VodItem[]> {
  return loadCatalogue<VodItem>(
    account(server, username, password),
    { categories: 'get_vod_categories', list: 'get_vod_streams', records: 'vod', requiresCategoryList: false },
    options,
  )
}

export async function fetchXtreamSeries(
  server: string,
  username: string,
  password: string,
  options: FetchXtreamChannelsOptions = {},
): Promise<SeriesItem[]> {
  return loadCatalogue<SeriesItem>(
    account(server, username, password),
    { categories: 'get_series_categories', list: 'get_series', records: 'series', requiresCategoryList: false },
    options,
  )
}

async function fetchCategories(creds: XtreamCredentials, action: string): Promise<CatalogueCategory[]> {
  const reply = await fetchJson(xtreamApiUrl(creds, action))
  if (!Array.isArray(reply)) throw new Error(NOT_A_LIST_MESSAGE)
  return readCategories(reply).map(toCatalogueCategory)
}

export function fetchXtreamVodCategories(
  server: string,
  username: string,
  password: string,
): Promise<CatalogueCategory[]> {
  return fetchCategories(account(server, username, password), 'get_vod_categories')
}

export function fetchXtreamSeriesCategories(
  server: string,
  username: string,
  password: string,
): Promise<CatalogueCategory[]> {
  return fetchCategories(account(server, username, password), 'get_series_categories')
}

export async function fetchXtreamVodDetail(
  server: string,
  username: string,
  password: string,
  vodId: string,
): Promise<VodDetail> {
  const reply = await fetchJson(xtreamApiUrl(account(server, username, password), 'get_vod_info', ['vod_id', vodId]))
  const { info } = RawVodInfo.parse(reply)
  return compact({
    plot: info.plot,
    cast: info.cast,
    director: info.director,
    genre: info.genre,
    releaseDate: info.releasedate,
    duration: info.duration,
  })
}

/**
 * One series with its episodes by season. A malformed episode is left out on its own, and
 * season keys that name the same number ("01" and "1") form one season, keyed by the number.
 */
export async function fetchXtreamSeriesDetail(
  server: string,
  username: string,
  password: string,
  seriesId: string,
): Promise<SeriesDetail> {
  const creds = account(server, username, password)
  const reply = await fetchJson(xtreamApiUrl(creds, 'get_series_info', ['series_id', seriesId]))
  const { info, episodes } = RawSeriesInfo.parse(reply)
  const bySeason = new Map<number, Episode[]>()
  for (const [key, list] of Object.entries(episodes)) {
    const season = wholeTextNumber(key)
    if (!Number.isFinite(season)) continue
    const seasonEpisodes = bySeason.get(season) ?? []
    if (Array.isArray(list)) seasonEpisodes.push(...present(list.map((entry) => readEpisode(entry, season, creds))))
    bySeason.set(season, seasonEpisodes)
  }
  return compact({
    plot: info.plot,
    cast: info.cast,
    director: info.director,
    genre: info.genre,
    releaseDate: info.releaseDate,
    seasons: [...bySeason.keys()].sort((a, b) => a - b),
    episodesBySeason: Object.fromEntries([...bySeason].map(([season, list]) => [String(season), list])),
  })
}

export async function fetchXtreamAccountInfo(
  server: string,
  username: string,
  password: string,
): Promise<XtreamAccountInfo> {
  const reply = await fetchJson(xtreamApiUrl(account(server, username, password)))
  const expiry = RawAccount.parse(reply).user_info.exp_date
  const seconds = expiry === undefined || expiry === null ? Number.NaN : wholeTextNumber(expiry)
  return { expiresAt: Number.isFinite(seconds) && seconds > 0 ? seconds : null }
}

export function buildXtreamEpgUrl(server: string, username: string, password: string): string {
  return xtreamGuideUrl(account(server, username, password))
}
