/** What the page may read about the application. */
import { invoke } from '@shell/core'

export function getName(): Promise<string> {
  return invoke<string>('plugin:app|name')
}

export function getVersion(): Promise<string> {
  return invoke<string>('plugin:app|version')
}

export function getIdentifier(): Promise<string> {
  return invoke<string>('plugin:app|identifier')
}

export function getShellVersion(): Promise<string> {
  return invoke<string>('plugin:app|shell_version')
}
