import { bridge, invoke, type EventCallback } from './core'

export type { EventCallback, ShellEvent } from './core'
export type UnlistenFn = () => void

/**
 * Calls `handler` with every event of that name that the host emits to all windows, until the
 * returned function is called. The host checks the subscription first; a refusal rejects.
 */
export async function listen<T>(event: string, handler: EventCallback<T>): Promise<UnlistenFn> {
  const shell = bridge()
  const id = shell.listen(event, handler as EventCallback<unknown>)
  try {
    await invoke('plugin:event|listen', { event, handler: id })
  } catch (reason) {
    shell.unlisten(event, id)
    throw reason
  }
  return () => {
    shell.unlisten(event, id)
    invoke('plugin:event|unlisten', { event, eventId: id }).catch(() => {})
  }
}

/** Sends an event to every window, this one included. */
export async function emit(event: string, payload?: unknown): Promise<void> {
  await invoke('plugin:event|emit', { event, payload })
}
