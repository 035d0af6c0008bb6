import { z } from 'zod'
import { NonEmptyText, UrlText } from './url'

export const ChannelSchema = z.object({
  name: z.string(),
  url: UrlText,
  id: z.string().optional(),
  logo: z.string().optional(),
  group: z.string().optional(),
  tvArchive: z.boolean().optional(),
  tvArchiveDuration: z.number().optional(),
  addedAt: z.number().optional(),
})
export type Channel = z.output<typeof ChannelSchema>

export const XtreamCredentialsSchema = z.object({
  server: UrlText,
  username: NonEmptyText,
  password: NonEmptyText,
})
export type XtreamCredentials = z.output<typeof XtreamCredentialsSchema>

export const StalkerCredentialsSchema = z.object({
  server: UrlText,
  macAddress: NonEmptyText,
})
export type StalkerCredentials = z.output<typeof StalkerCredentialsSchema>

const UrlSourceShape = z.object({ kind: z.literal('url'), url: z.string() })
const FileSourceShape = z.object({ kind: z.literal('file'), content: z.string() })
const XtreamSourceShape = z.object({
  kind: z.literal('xtream'),
  server: z.string(),
  username: z.string(),
  password: z.string(),
})
const StalkerSourceShape = z.object({
  kind: z.literal('stalker'),
  server: z.string(),
  macAddress: z.string(),
})

/**
 * Shape check for a source read back from storage or the cloud: types only,
 * no URL rule, so a source saved earlier never changes by being read.
 */
export const StreamSourceSchema = z.discriminatedUnion('kind', [
  UrlSourceShape,
  FileSourceShape,
  XtreamSourceShape,
  StalkerSourceShape,
])
export type StreamSource = z.output<typeof StreamSourceSchema>

/** Shape check for one stored saved-playlist entry; 'file' sources are never saved. */
export const SavedPlaylistSchema = z.object({
  id: z.string(),
  name: z.string(),
  source: z.discriminatedUnion('kind', [UrlSourceShape, XtreamSourceShape, StalkerSourceShape]),
  createdAt: z.number(),
})
export type SavedPlaylist = z.output<typeof SavedPlaylistSchema>
