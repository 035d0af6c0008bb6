import { z } from 'zod'
import { ChannelSchema, type Channel, type XtreamCredentials } from '@/domain/channel'
import {
  EpisodeSchema,
  SeriesItemSchema,
  VodItemSchema,
  type CatalogueCategory,
  type Episode,
  type SeriesItem,
  type VodItem,
} from '@/domain/vod'
import { UNCATEGORIZED } from '@/domain/channel-order'
import {
  compact,
  IdMember,
  nonEmpty,
  parseAddedAt,
  parseRating,
  ScalarMember,
  TextMember,
  textForm,
  VisibleName,
  wholeTextNumber,
} from '@/api/providers/provider-values'
import { xtreamEpisodeUrl, xtreamLiveUrl, xtreamMovieUrl } from './xtream-urls'

// Provider records as read: every member optional, wrong types read as missing.
const XtreamCategory = z.object({ category_id: ScalarMember, category_name: TextMember })

const XtreamStream = z.object({
  name: VisibleName,
  stream_id: IdMember,
  category_id: ScalarMember,
  stream_icon: TextMember,
  epg_channel_id: TextMember,
  tv_archive: z.unknown().optional(),
  tv_archive_duration: z.unknown().optional(),
  added: ScalarMember,
})

const XtreamVodStream = z.object({
  name: VisibleName,
  stream_id: IdMember,
  category_id: ScalarMember,
  stream_icon: TextMember,
  rating: ScalarMember,
  container_extension: TextMember,
  added: ScalarMember,
})

const XtreamSeries = z.object({
  name: VisibleName,
  series_id: IdMember,
  category_id: ScalarMember,
  cover: TextMember,
  rating: ScalarMember,
  last_modified: ScalarMember,
})

const XtreamEpisodeRaw = z.object({
  id: IdMember,
  episode_num: ScalarMember,
  title: z.string(),
  container_extension: TextMember,
  info: z.object({ duration: TextMember, movie_image: TextMember }).catch({}),
})

export type XtreamCategory = z.output<typeof XtreamCategory>

/** The category records of a reply list; entries that are not records are left out. */
export function readCategories(list: unknown[]): XtreamCategory[] {
  return list.flatMap((entry) => {
    const parsed = XtreamCategory.safeParse(entry)
    return parsed.success ? [parsed.data] : []
  })
}

export function toCatalogueCategory(category: XtreamCategory): CatalogueCategory {
  return { id: textForm(category.category_id) ?? '', name: category.category_name ?? '' }
}

/** Map from the text form of a category id to its non-empty name. */
export function categoryNames(categories: XtreamCategory[]): Map<string, string> {
  const names = new Map<string, string>()
  for (const category of categories) {
    const id = textForm(category.category_id)
    if (id !== undefined && category.category_name) names.set(id, category.category_name)
  }
  return names
}

/** Days of archive: absent for 0, null, empty or unreadable values. */
function archiveDuration(value: unknown): number | undefined {
  if (typeof value !== 'number' && typeof value !== 'string') return undefined
  if (value === 0 || value === '') return undefined
  const days = wholeTextNumber(value)
  return Number.isFinite(days) ? days : undefined
}

function toChannel(
  raw: z.output<typeof XtreamStream>,
  account: XtreamCredentials,
  groups: Map<string, string>,
): Channel {
  return compact({
    name: raw.name,
    url: xtreamLiveUrl(account, String(raw.stream_id)),
    id: nonEmpty(raw.epg_channel_id),
    logo: nonEmpty(raw.stream_icon),
    group: groups.get(textForm(raw.category_id) ?? '') ?? UNCATEGORIZED,
    tvArchive: raw.tv_archive === 1,
    tvArchiveDuration: archiveDuration(raw.tv_archive_duration),
    addedAt: parseAddedAt(raw.added),
  })
}

function toVodItem(raw: z.output<typeof XtreamVodStream>, account: XtreamCredentials): VodItem {
  const id = String(raw.stream_id)
  return compact({
    id,
    name: raw.name,
    poster: nonEmpty(raw.stream_icon),
    rating: parseRating(raw.rating),
    addedAt: parseAddedAt(raw.added),
    categoryId: textForm(raw.category_id) ?? '',
    url: xtreamMovieUrl(account, id, raw.container_extension),
  })
}

function toSeriesItem(raw: z.output<typeof XtreamSeries>): SeriesItem {
  return compact({
    id: String(raw.series_id),
    name: raw.name,
    poster: nonEmpty(raw.cover),
    rating: parseRating(raw.rating),
    addedAt: parseAddedAt(raw.last_modified),
    categoryId: textForm(raw.category_id) ?? '',
  })
}

function toEpisode(raw: z.output<typeof XtreamEpisodeRaw>, season: number, account: XtreamCredentials): Episode {
  const id = String(raw.id)
  return compact({
    id,
    title: raw.title,
    season,
    episodeNum: wholeTextNumber(raw.episode_num),
    duration: nonEmpty(raw.info.duration),
    poster: nonEmpty(raw.info.movie_image),
    url: xtreamEpisodeUrl(account, id, raw.container_extension),
  })
}

/** Reads one provider entry, maps it and validates the result; undefined when any step fails. */
function readEntry<Raw, Out>(
  entry: unknown,
  raw: z.ZodType<Raw>,
  page: z.ZodType<Out>,
  map: (parsed: Raw) => unknown,
): Out | undefined {
  const parsed = raw.safeParse(entry)
  if (!parsed.success) return undefined
  const checked = page.safeParse(map(parsed.data))
  return checked.success ? checked.data : undefined
}

export function readChannel(
  entry: unknown,
  account: XtreamCredentials,
  groups: Map<string, string>,
): Channel | undefined {
  return readEntry(entry, XtreamStream, ChannelSchema, (raw) => toChannel(raw, account, groups))
}

export function readVodItem(entry: unknown, account: XtreamCredentials): VodItem | undefined {
  return readEntry(entry, XtreamVodStream, VodItemSchema, (raw) => toVodItem(raw, account))
}

export function readSeriesItem(entry: unknown): SeriesItem | undefined {
  return readEntry(entry, XtreamSeries, SeriesItemSchema, toSeriesItem)
}

export function readEpisode(entry: unknown, season: number, account: XtreamCredentials): Episode | undefined {
  return readEntry(entry, XtreamEpisodeRaw, EpisodeSchema, (raw) => toEpisode(raw, season, account))
}
