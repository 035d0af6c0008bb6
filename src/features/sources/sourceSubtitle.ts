import { maskCredentials } from '@/lib/maskCredentials'
import type { SavedSource } from './sourceForms'

/** The one-line description of a saved source, with any account in the address masked. */
export function sourceSubtitle(source: SavedSource): string {
  return maskCredentials(source.kind === 'url' ? source.url : source.server)
}
