/** The bridge object that the shell injects into its pages before their own scripts run. */
export interface ShellBridge {
  invoke(command: string, args?: InvokeArgs): Promise<unknown>
  listen(event: string, handler: EventCallback<unknown>): number
  unlisten(event: string, id: number): void
  convertFileSrc(path: string): string
}

/** A command's argument: a JSON object, or raw bytes for large bodies. */
export type InvokeArgs = Record<string, unknown> | ArrayBuffer | Uint8Array

export interface ShellEvent<T> {
  event: string
  payload: T
}

export type EventCallback<T> = (event: ShellEvent<T>) => void

const missingBridge = 'The desktop shell is not available'

function findBridge(): ShellBridge | undefined {
  return typeof window === 'undefined' ? undefined : (window as { __SHELL_IPC__?: ShellBridge }).__SHELL_IPC__
}

/** The injected bridge; throws outside the shell. */
export function bridge(): ShellBridge {
  const found = findBridge()
  if (!found) throw new Error(missingBridge)
  return found
}

/**
 * Calls a host command with its argument object and resolves to its JSON result (an
 * ArrayBuffer for a bytes result). On failure it rejects with the command's error text, a
 * plain string rather than an Error.
 */
export function invoke<T>(command: string, args: InvokeArgs = {}): Promise<T> {
  const found = findBridge()
  if (!found) return Promise.reject(missingBridge)
  return found.invoke(command, args) as Promise<T>
}

/** The address under which the local-file protocol serves the file at absolute `path`. */
export function convertFileSrc(path: string): string {
  return bridge().convertFileSrc(path)
}
