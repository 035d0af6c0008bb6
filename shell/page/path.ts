import { invoke } from './core'

/** Joins the pieces with the system's separator. */
export function join(...paths: string[]): Promise<string> {
  return invoke<string>('plugin:path|join', { paths })
}
