import { beforeEach, describe, expect, it, vi } from 'vitest'

const host = vi.hoisted(() => ({
  calls: [] as { command: string; args: Record<string, unknown> }[],
  update: null as unknown,
  handlers: new Map<number, (event: { event: string; payload: unknown }) => void>(),
  unlistened: [] as number[],
  // Notices the host sends while the download runs, before its reply.
  notices: [] as unknown[],
  failure: undefined as string | undefined,
}))

vi.mock('@shell/core', () => ({
  invoke: async (command: string, args: Record<string, unknown> = {}) => {
    host.calls.push({ command, args })
    if (command === 'plugin:updater|check') return host.update
    for (const payload of host.notices)
      for (const handler of host.handlers.values()) handler({ event: 'updater-download', payload })
    if (host.failure) throw host.failure
    return null
  },
}))

vi.mock('@shell/event', () => ({
  listen: async (event: string, handler: (event: { event: string; payload: unknown }) => void) => {
    expect(event).toBe('updater-download')
    const id = host.handlers.size + 1
    host.handlers.set(id, handler)
    return () => {
      host.handlers.delete(id)
      host.unlistened.push(id)
    }
  },
}))

const { check } = await import('./index')

beforeEach(() => {
  host.calls = []
  host.update = null
  host.handlers.clear()
  host.unlistened = []
  host.notices = []
  host.failure = undefined
})

describe('updater', () => {
  it('finds no update when the host answers null', async () => {
    expect(await check()).toBeNull()
  })

  it('reports its own download’s events, then stops listening', async () => {
    host.update = {
      rid: 3,
      currentVersion: '0.1.14',
      version: '0.1.15',
      body: 'Notes',
      date: '2026-08-31T01:33:36Z',
      rawJson: {},
    }
    host.notices = [
      { rid: 3, event: 'Started', data: { contentLength: 10 } },
      { rid: 2, event: 'Progress', data: { chunkLength: 99 } },
      { rid: 3, event: 'Progress', data: { chunkLength: 10 } },
      { rid: 3, event: 'Finished' },
    ]
    const update = (await check())!
    expect(update.version).toBe('0.1.15')
    expect(update.body).toBe('Notes')
    const seen: unknown[] = []
    await update.downloadAndInstall((event) => seen.push(event))
    expect(seen).toEqual([
      { event: 'Started', data: { contentLength: 10 } },
      { event: 'Progress', data: { chunkLength: 10 } },
      { event: 'Finished' },
    ])
    expect(host.calls.at(-1)).toEqual({ command: 'plugin:updater|download_and_install', args: { rid: 3 } })
    expect(host.handlers.size).toBe(0)
  })

  it('rejects with the host’s text and still stops listening', async () => {
    host.update = { rid: 4, currentVersion: '0.1.14', version: '0.1.15', rawJson: {} }
    host.failure = "The update's signature is not valid: it does not match the downloaded file"
    const update = (await check())!
    expect(update.body).toBeUndefined()
    await expect(update.downloadAndInstall(() => {})).rejects.toBe(host.failure)
    expect(host.unlistened).toHaveLength(1)
  })
})
