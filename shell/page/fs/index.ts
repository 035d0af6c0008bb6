/** Reading a text file the user has picked. */
import { invoke } from '@shell/core'

/** The file as UTF-8 text: invalid bytes replaced, a leading byte-order mark dropped. */
export function readTextFile(path: string): Promise<string> {
  return invoke<string>('plugin:fs|read_text_file', { path })
}
