import { z } from 'zod'

function parsesAsAbsoluteUrl(text: string): boolean {
  try {
    new URL(text)
    return true
  } catch {
    return false
  }
}

/**
 * Absolute URL of any scheme. The value kept is the trimmed text without
 * tabs and line breaks (the URL parser ignores them too); nothing else is
 * normalised so identities such as favourites stay as the provider wrote them.
 */
export const UrlText = z
  .string()
  .refine((text) => parsesAsAbsoluteUrl(text.trim()), { message: 'Invalid URL' })
  .transform((text) => text.trim().replace(/[\t\n\r]/g, ''))

export const NonEmptyText = z.string().min(1)
