import { maskCredentials } from '@/lib/mask-credentials'
import type { SavedSource } from './source-forms'

/** The one-line description of a saved source, with any account in the address masked. */
export function sourceSubtitle(source: SavedSource): string {
  return maskCredentials(source.kind === 'url' ? source.url : source.server)
}
