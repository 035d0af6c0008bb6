import { z } from 'zod'
import { SavedPlaylistSchema, type SavedPlaylist } from '@/domain/channel'
import { LastPlayedChannelSchema, type LastPlayedChannel } from '@/domain/last-played-channel'
import { listOf } from '@/lib/stored-shapes'

/** The four values of a profile that travel through its cloud document. */
export interface SyncedFields {
  favorites: string[]
  darkMode: boolean
  lastPlayedChannel: LastPlayedChannel | null
  savedPlaylists: SavedPlaylist[]
}

export const SYNCED_SLICES = ['favorites', 'darkMode', 'lastPlayedChannel', 'savedPlaylists'] as const
export type SyncedSlice = (typeof SYNCED_SLICES)[number]

/** The named values of `state` (all four when no names are given). */
export function syncedFieldsOf(
  state: SyncedFields,
  slices: readonly SyncedSlice[] = SYNCED_SLICES,
): Partial<SyncedFields> {
  return Object.fromEntries(slices.map((slice) => [slice, state[slice]]))
}

const absent = <T extends z.ZodType>(schema: T) => schema.optional().catch(undefined)

// A document is outside input: what does not have the right form is dropped, never stored.
// A missing or null last-played item clears the local one; a malformed one leaves it alone.
const CloudDocumentSchema = z.object({
  favorites: absent(listOf(z.string())),
  darkMode: absent(z.boolean()),
  lastPlayedChannel: z
    .unknown()
    .optional()
    .transform((value) => {
      if (value === undefined || value === null) return null
      const parsed = LastPlayedChannelSchema.safeParse(value)
      return parsed.success ? parsed.data : undefined
    }),
  savedPlaylists: absent(listOf(SavedPlaylistSchema)),
})

/** The values a document carries; a value left out is not applied. */
export type CloudFields = Partial<z.output<typeof CloudDocumentSchema>>

export function readCloudFields(data: unknown): CloudFields {
  const parsed = CloudDocumentSchema.safeParse(data)
  return parsed.success ? parsed.data : {}
}
