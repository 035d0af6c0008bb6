import { afterEach, describe, expect, it, vi } from 'vitest'
import { listen } from './event'
import type { EventCallback } from './core'

// A bridge that keeps handlers the way the injected one does and answers invoke from a table.
function fakeBridge(answers: Record<string, () => Promise<unknown>>) {
  const handlers = new Map<number, { event: string; handler: EventCallback<unknown> }>()
  let next = 1
  const bridge = {
    invoke: vi.fn((command: string) => (answers[command] ?? (() => Promise.resolve(null)))()),
    listen: (event: string, handler: EventCallback<unknown>) => {
      handlers.set(next, { event, handler })
      return next++
    },
    unlisten: (_event: string, id: number) => void handlers.delete(id),
    convertFileSrc: (path: string) => path,
    deliver: (event: string, payload: unknown) => {
      for (const entry of handlers.values()) if (entry.event === event) entry.handler({ event, payload })
    },
  }
  ;(window as { __SHELL_IPC__?: unknown }).__SHELL_IPC__ = bridge
  return bridge
}

afterEach(() => {
  delete (window as { __SHELL_IPC__?: unknown }).__SHELL_IPC__
})

describe('listen', () => {
  it('delivers events until the returned function is called', async () => {
    const bridge = fakeBridge({})
    const seen: unknown[] = []
    const unlisten = await listen<number>('download-progress', ({ payload }) => seen.push(payload))
    expect(bridge.invoke).toHaveBeenCalledWith('plugin:event|listen', { event: 'download-progress', handler: 1 })
    bridge.deliver('download-progress', 1)
    unlisten()
    bridge.deliver('download-progress', 2)
    expect(seen).toEqual([1])
    expect(bridge.invoke).toHaveBeenLastCalledWith('plugin:event|unlisten', { event: 'download-progress', eventId: 1 })
  })

  it('keeps no handler when the host refuses the subscription', async () => {
    const bridge = fakeBridge({
      'plugin:event|listen': () => Promise.reject('Command plugin:event|listen not allowed by ACL'),
    })
    const seen: unknown[] = []
    await expect(listen('x', ({ payload }) => seen.push(payload))).rejects.toBe(
      'Command plugin:event|listen not allowed by ACL',
    )
    bridge.deliver('x', 1)
    expect(seen).toEqual([])
  })
})
