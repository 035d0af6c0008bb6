/** The program's own process. */
import { invoke } from '@shell/core'

/** Starts the program anew; the promise only settles when that fails. */
export function relaunch(): Promise<void> {
  return invoke<void>('plugin:process|restart')
}
