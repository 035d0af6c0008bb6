/** The native open-file dialog. */
import { invoke } from '@shell/core'

export interface DialogFilter {
  name: string
  extensions: string[]
}

export interface OpenDialogOptions {
  title?: string
  filters?: DialogFilter[]
  defaultPath?: string
  /** One file only: the host refuses more. */
  multiple?: false
  directory?: false
}

/** The chosen file's path, or null when the user cancels. */
export function open(options: OpenDialogOptions = {}): Promise<string | null> {
  return invoke<string | null>('plugin:dialog|open', { options })
}
