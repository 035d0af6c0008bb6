import type { z } from 'zod'
import { StalkerCredentialsSchema, XtreamCredentialsSchema, type SavedPlaylist } from '@/domain/channel'

export const MESSAGES = {
  emptyUrl: 'Please enter an M3U playlist URL.',
  noFile: 'Please select an M3U file to upload.',
  badFile: 'Please select a valid .m3u or .m3u8 file.',
  xtream: 'Please fill in all Xtream Codes fields with a valid server URL.',
  stalker: 'Please fill in the portal URL and MAC address.',
  emptyName: 'Please enter a playlist name.',
  editEmptyUrl: 'Please enter an M3U URL.',
} as const

// "host:8080" would otherwise parse as an address with the scheme "host:".
const HAS_SCHEME = /^[a-z][a-z\d+.-]*:\/\//i

/** A server typed without a scheme is taken as plain HTTP, the way providers hand them out. */
export function withDefaultScheme(server: string): string {
  const trimmed = server.trim()
  return trimmed === '' || HAS_SCHEME.test(trimmed) ? trimmed : `http://${trimmed}`
}

export function hasPlaylistExtension(fileName: string): boolean {
  return /\.m3u8?$/i.test(fileName)
}

export type XtreamFields = { server: string; username: string; password: string }
export type StalkerFields = { server: string; macAddress: string }

export type FieldCheck<Fields, Value> =
  { ok: true; value: Value } | { ok: false; invalid: ReadonlySet<keyof Fields & string> }

function checkServerFields<Fields extends { server: string }, Schema extends z.ZodType>(
  schema: Schema,
  fields: Fields,
): FieldCheck<Fields, z.output<Schema>> {
  const result = schema.safeParse({ ...fields, server: withDefaultScheme(fields.server) })
  if (result.success) return { ok: true, value: result.data }
  const invalid = new Set(result.error.issues.map((issue) => String(issue.path[0]) as keyof Fields & string))
  return { ok: false, invalid }
}

export const checkXtreamFields = (fields: XtreamFields) => checkServerFields(XtreamCredentialsSchema, fields)
export const checkStalkerFields = (fields: StalkerFields) => checkServerFields(StalkerCredentialsSchema, fields)

export type SavedSource = SavedPlaylist['source']
export type PlaylistEditFields = { name: string } & Partial<XtreamFields & StalkerFields & { url: string }>
export type PlaylistEdit = { ok: true; name: string; source: SavedSource } | { ok: false; error: string }

/** The edit panel's check: the kind stays the entry's, every text is checked as on the source forms. */
export function checkPlaylistEdit(kind: SavedSource['kind'], fields: PlaylistEditFields): PlaylistEdit {
  const name = fields.name.trim()
  if (name === '') return { ok: false, error: MESSAGES.emptyName }
  switch (kind) {
    case 'url': {
      const url = (fields.url ?? '').trim()
      return url === '' ? { ok: false, error: MESSAGES.editEmptyUrl } : { ok: true, name, source: { kind, url } }
    }
    case 'xtream': {
      const { server = '', username = '', password = '' } = fields
      const check = checkXtreamFields({ server, username, password })
      return check.ok ? { ok: true, name, source: { kind, ...check.value } } : { ok: false, error: MESSAGES.xtream }
    }
    case 'stalker': {
      const { server = '', macAddress = '' } = fields
      const check = checkStalkerFields({ server, macAddress })
      return check.ok ? { ok: true, name, source: { kind, ...check.value } } : { ok: false, error: MESSAGES.stalker }
    }
  }
}
