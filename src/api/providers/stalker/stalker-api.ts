import { z } from 'zod'
import { ChannelSchema, type Channel } from '@/domain/channel'
import { UNCATEGORIZED } from '@/domain/channel-order'
import { CATEGORY_FETCH_CONCURRENCY, runWithConcurrency } from '@/lib/map-with-concurrency'
import { fetchPlaylistText } from '@/api/providers/playlist'
import { compact, nonEmpty, ScalarMember, TextMember, textForm, VisibleName } from '@/api/providers/provider-values'
import { decodeStalkerStreamUrl, encodeStalkerStreamUrl, portalUrl } from './stalker-urls'
import { ignoreFailure } from '@/lib/ignore-failure'

const UNEXPECTED_RESPONSE = 'Unexpected response from Stalker portal.'
const NO_TOKEN = 'Stalker portal handshake did not return a token — check the portal URL and MAC address.'
const NO_STREAM = 'Stalker portal did not return a playable stream URL.'
const NOT_A_STREAM_URL = 'Not a Stalker portal stream URL.'

const QUERIES = {
  handshake: 'type=stb&action=handshake&token=&JsHttpRequest=1-xml',
  profile: 'type=stb&action=get_profile&JsHttpRequest=1-xml',
  genres: 'type=itv&action=get_genres&JsHttpRequest=1-xml',
  channels: (page: number) =>
    page === 1
      ? 'type=itv&action=get_all_channels&JsHttpRequest=1-xml'
      : `type=itv&action=get_all_channels&p=${page}&JsHttpRequest=1-xml`,
  createLink: (cmd: string) => `type=itv&action=create_link&cmd=${encodeURIComponent(cmd)}&JsHttpRequest=1-xml`,
}

const Token = z.object({ token: z.string().min(1) })
const StalkerCategory = z.object({ id: ScalarMember, title: TextMember })
const ChannelPage = z.object({ data: z.array(z.unknown()).optional(), total_items: ScalarMember })
const StalkerChannel = z.object({
  id: ScalarMember,
  name: VisibleName,
  cmd: z.string().min(1),
  logo: TextMember,
  tv_genre_id: ScalarMember,
})
const Link = z.object({ cmd: z.string().min(1) })

type PortalHeaders = Record<string, string>

function cookieHeader(macAddress: string): PortalHeaders {
  return { Cookie: `mac=${encodeURIComponent(macAddress)}; stb_lang=en; timezone=UTC` }
}

export function authHeaders(macAddress: string, token: string): PortalHeaders {
  return { ...cookieHeader(macAddress), Authorization: `Bearer ${token}` }
}

/** The payload of a portal reply, which always comes wrapped as {"js": …}. */
export function unwrapJs(text: string): unknown {
  let reply: unknown
  try {
    reply = JSON.parse(text)
  } catch {
    throw new Error(UNEXPECTED_RESPONSE)
  }
  if (typeof reply !== 'object' || reply === null || Array.isArray(reply) || !('js' in reply))
    throw new Error(UNEXPECTED_RESPONSE)
  return reply.js
}

async function portalCall<T>(
  server: string,
  query: string,
  headers: PortalHeaders,
  shape: z.ZodType<T>,
  signal?: AbortSignal,
): Promise<T> {
  const parsed = shape.safeParse(unwrapJs(await fetchPlaylistText(portalUrl(server, query), { headers, signal })))
  if (!parsed.success) throw new Error(UNEXPECTED_RESPONSE)
  return parsed.data
}

export async function handshake(server: string, macAddress: string, signal?: AbortSignal): Promise<string> {
  const payload = unwrapJs(
    await fetchPlaylistText(portalUrl(server, QUERIES.handshake), { headers: cookieHeader(macAddress), signal }),
  )
  const parsed = Token.safeParse(payload)
  if (!parsed.success) throw new Error(NO_TOKEN)
  return parsed.data.token
}

/** A fresh token for one operation; the profile call lets portals that ask for it bind the token to the device. */
async function openSession(server: string, macAddress: string, signal?: AbortSignal): Promise<PortalHeaders> {
  const headers = authHeaders(macAddress, await handshake(server, macAddress))
  await ignoreFailure(fetchPlaylistText(portalUrl(server, QUERIES.profile), { headers, signal }), 'optional')
  return headers
}

async function fetchGenreTitles(
  server: string,
  headers: PortalHeaders,
  signal?: AbortSignal,
): Promise<Map<string, string>> {
  const genres = await portalCall(server, QUERIES.genres, headers, z.array(z.unknown()), signal)
  const titles = new Map<string, string>()
  for (const entry of genres) {
    const genre = StalkerCategory.safeParse(entry)
    if (!genre.success) continue
    const id = textForm(genre.data.id)
    if (id !== undefined && genre.data.title) titles.set(id, genre.data.title)
  }
  return titles
}

export interface FetchStalkerChannelsOptions {
  /** Called with a text for the user when the portal sent fewer channels than it reported. */
  onShortfall?: (notice: string) => void
  /** Ends the requests in flight (a newer load or Clear took over). */
  signal?: AbortSignal
}

export function portalShortfallNotice(loaded: number, total: number): string {
  return `The portal reported ${total} channels but sent ${loaded}; the list may be incomplete.`
}

// A portal is paged at most this far: one that reports more (a broken or hostile portal can
// report 10^12) is cut there with a notice, not paged without end.
const MAX_PORTAL_PAGES = 10_000
const MAX_PORTAL_CHANNELS = 1_000_000

function portalCutNotice(loaded: number, total: number, pages: number): string {
  return `The portal reported ${total} channels, more than can be loaded; loading stopped after ${pages} pages with ${loaded} channels.`
}

/**
 * Every channel entry, in portal order. Portals that page the list report the total with the
 * first page; the other pages are fetched a few at a time until the total is covered or a page
 * comes back empty or with nothing new (a portal that ignores the page number).
 */
async function fetchChannelEntries(
  server: string,
  headers: PortalHeaders,
  options: FetchStalkerChannelsOptions,
): Promise<unknown[]> {
  const { signal } = options
  const reply = await portalCall(server, QUERIES.channels(1), headers, ChannelPage, signal)
  const first = reply.data ?? []
  const total = Number(reply.total_items)
  const reportedPages = Number.isFinite(total) && first.length > 0 ? Math.ceil(total / first.length) : 1
  const pageCount = Math.min(
    reportedPages,
    MAX_PORTAL_PAGES,
    Math.ceil(MAX_PORTAL_CHANNELS / Math.max(1, first.length)),
  )
  const pages: unknown[][] = [first]
  const seen = new Set(first.map(entryKey))
  await runWithConcurrency(pageCount - 1, CATEGORY_FETCH_CONCURRENCY, async (index) => {
    const data = (await portalCall(server, QUERIES.channels(index + 2), headers, ChannelPage, signal)).data ?? []
    const fresh = data.filter((entry) => !seen.has(entryKey(entry)))
    for (const entry of fresh) seen.add(entryKey(entry))
    pages[index + 1] = data
    return fresh.length > 0
  })
  const entries = inPortalOrderOnce(pages)
  if (pageCount < reportedPages) options.onShortfall?.(portalCutNotice(entries.length, total, pageCount))
  else if (entries.length < total) options.onShortfall?.(portalShortfallNotice(entries.length, total))
  return entries
}

/** The entries of all pages in page order, each channel once. */
function inPortalOrderOnce(pages: (unknown[] | undefined)[]): unknown[] {
  const seen = new Set<string>()
  const entries: unknown[] = []
  for (const entry of pages.flatMap((page) => page ?? [])) {
    const key = entryKey(entry)
    if (seen.has(key)) continue
    seen.add(key)
    entries.push(entry)
  }
  return entries
}

function entryKey(entry: unknown): string {
  return typeof entry === 'object' && entry !== null && 'id' in entry
    ? `id:${String(entry.id)}`
    : (JSON.stringify(entry) ?? '')
}

function readChannel(
  entry: unknown,
  server: string,
  macAddress: string,
  genres: Map<string, string>,
): Channel | undefined {
  const raw = StalkerChannel.safeParse(entry)
  if (!raw.success) return undefined
  const { id, name, cmd, logo, tv_genre_id: genreId } = raw.data
  const channel = ChannelSchema.safeParse(
    compact({
      name,
      url: encodeStalkerStreamUrl(server, macAddress, cmd),
      id: textForm(id),
      logo: nonEmpty(logo),
      group: (genreId === undefined ? undefined : genres.get(String(genreId))) ?? UNCATEGORIZED,
    }),
  )
  return channel.success ? channel.data : undefined
}

export async function fetchStalkerChannels(
  server: string,
  macAddress: string,
  options: FetchStalkerChannelsOptions = {},
): Promise<Channel[]> {
  const headers = await openSession(server, macAddress, options.signal)
  const genres = await fetchGenreTitles(server, headers, options.signal)
  const entries = await fetchChannelEntries(server, headers, options)
  return entries
    .map((entry) => readChannel(entry, server, macAddress, genres))
    .filter((c): c is Channel => c !== undefined)
}

/** Asks the portal for a link to one channel, just before it plays; links are not reused. */
export async function resolveStalkerStreamUrl(url: string): Promise<string> {
  const parts = decodeStalkerStreamUrl(url)
  if (!parts) throw new Error(NOT_A_STREAM_URL)
  const headers = await openSession(parts.server, parts.macAddress)
  const payload = unwrapJs(await fetchPlaylistText(portalUrl(parts.server, QUERIES.createLink(parts.cmd)), { headers }))
  const link = Link.safeParse(payload)
  if (!link.success) throw new Error(NO_STREAM)
  return /https?:\/\/\S+/.exec(link.data.cmd)?.[0] ?? link.data.cmd
}
