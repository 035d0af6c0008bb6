import { readFileSync } from 'node:fs'
import { dirname, join } from 'node:path'
import { fileURLToPath } from 'node:url'
import { describe, expect, it, vi } from 'vitest'

interface Bridge {
  invoke(command: string, args?: unknown): Promise<unknown>
  listen(event: string, handler: (event: { event: string; payload: unknown }) => void): number
  unlisten(event: string, id: number): void
  convertFileSrc(path: string): string
  receive(batch: unknown[]): void
}

const source = readFileSync(join(dirname(fileURLToPath(import.meta.url)), 'bridge.js'), 'utf8')

interface Request {
  url: URL
  body: unknown
  respond(response: Response): void
  fail(error: Error): void
}

// The bridge as a back end installs it, over a fetch whose answers the test gives by hand.
function install(frame: Record<string, unknown> = {}) {
  const requests: Request[] = []
  const reported: unknown[] = []
  const scope: Record<string, unknown> = {
    opener: null,
    ...frame,
    reportError: (error: unknown) => reported.push(error),
    fetch: (address: string, init: { body: unknown }) =>
      new Promise<Response>((resolve, reject) => {
        requests.push({ url: new URL(address), body: init.body, respond: resolve, fail: reject })
      }),
  }
  if (!('top' in frame)) scope.top = scope
  const installShellBridge = new Function(`return (${source})`)()
  installShellBridge(scope, { ipc: 'ipc://localhost/', files: 'asset://localhost/', events: null, frame: 'k&y' })
  return { shell: scope.__SHELL_IPC__ as Bridge, requests, reported }
}

const json = (value: unknown, status = 200) =>
  new Response(JSON.stringify(value), { status, headers: { 'Content-Type': 'application/json' } })

const settled = () => new Promise((resolve) => setTimeout(resolve, 20))

async function nextRequest(requests: Request[]) {
  while (requests.length === 0) await new Promise((resolve) => setTimeout(resolve, 1))
  return requests.shift()!
}

describe('bridge', () => {
  it.each([
    ['with toWellFormed', true],
    ['without it', false],
  ])('sends every string as well-formed UTF-16, half a surrogate pair as U+FFFD, %s', async (_, native) => {
    const toWellFormed = Object.getOwnPropertyDescriptor(String.prototype, 'toWellFormed')!
    if (!native) delete (String.prototype as { toWellFormed?: unknown }).toWellFormed
    const { shell, requests } = (() => {
      try {
        return install()
      } finally {
        Object.defineProperty(String.prototype, 'toWellFormed', toWellFormed)
      }
    })()
    void shell.invoke('start_download', {
      title: 'Cut \ud83c here \udfac and \ud83c\udfac kept',
      tags: ['\udc00', { 'name \ud800': 1 }],
      year: 2024,
    })
    const body = (await nextRequest(requests)).body as string
    // A strict reader refuses an escaped lone half: none is left.
    expect(body).not.toMatch(/\\ud[89a-f]/i)
    expect(JSON.parse(body)).toEqual({
      title: 'Cut \ufffd here \ufffd and \ud83c\udfac kept',
      tags: ['\ufffd', { 'name \ufffd': 1 }],
      year: 2024,
    })
  })

  it('hands the caller its result before an event that the host sent after the reply', async () => {
    const { shell, requests } = install()
    const order: string[] = []
    shell.listen('download-progress', ({ payload }) => order.push(`event ${payload}`))
    shell.invoke('start_download', { url: 'x' }).then((id) => order.push(`result ${id}`))
    const request = await nextRequest(requests)
    expect(request.url.pathname).toBe('/start_download')
    expect(JSON.parse(request.body as string)).toEqual({ url: 'x' })

    // The notices come before the reply's body has arrived.
    expect(request.url.searchParams.get('frame')).toBe('k&y')
    const id = request.url.searchParams.get('id')
    shell.receive([
      { kind: 'reply', id },
      { kind: 'event', event: 'download-progress', payload: 'dl_1' },
    ])
    await settled()
    expect(order).toEqual([])
    request.respond(json('dl_1'))
    // A busy machine may take longer than one settling pause to deliver.
    await vi.waitFor(() => expect(order).toEqual(['result dl_1', 'event dl_1']))
  })

  it('delivers events sent before a reply first, even when the body is already there', async () => {
    const { shell, requests } = install()
    const order: string[] = []
    shell.listen('tick', () => order.push('event'))
    shell.invoke('recordings_directory').then(() => order.push('result'))
    const request = await nextRequest(requests)
    request.respond(json('/data/recordings'))
    await settled()
    shell.receive([{ kind: 'event', event: 'tick', payload: null }])
    shell.receive([{ kind: 'reply', id: request.url.searchParams.get('id') }])
    // A busy machine may take longer than one settling pause to deliver.
    await vi.waitFor(() => expect(order).toEqual(['event', 'result']))
  })

  it('rejects with the plain error text', async () => {
    const { shell, requests } = install()
    const outcome = shell.invoke('nope').catch((reason) => reason)
    const request = await nextRequest(requests)
    request.respond(json('Command nope not found', 400))
    shell.receive([{ kind: 'reply', id: request.url.searchParams.get('id') }])
    expect(await outcome).toBe('Command nope not found')
  })

  it('rejects at once when the request itself fails, and ignores a later notice for it', async () => {
    const { shell, requests } = install()
    const outcome = shell.invoke('x').catch((reason) => reason)
    const request = await nextRequest(requests)
    request.fail(new TypeError('Load failed'))
    expect(await outcome).toBe('IPC request failed: Load failed')
    shell.receive([{ kind: 'reply', id: request.url.searchParams.get('id') }])
    const order: string[] = []
    shell.listen('later', () => order.push('later'))
    shell.receive([{ kind: 'event', event: 'later', payload: 1 }])
    expect(order).toEqual(['later'])
  })

  it('sends bytes as bytes and reads a bytes reply as an ArrayBuffer', async () => {
    const { shell, requests } = install()
    const outcome = shell.invoke('plugin:http|fetch_send', new Uint8Array([1, 2, 3]))
    const request = await nextRequest(requests)
    expect(request.url.pathname).toBe('/plugin%3Ahttp%7Cfetch_send')
    expect(request.url.searchParams.get('bytes')).toBe('1')
    expect(request.body).toEqual(new Uint8Array([1, 2, 3]))
    request.respond(new Response(new Uint8Array([9, 8]), { headers: { 'Content-Type': 'application/octet-stream' } }))
    shell.receive([{ kind: 'reply', id: request.url.searchParams.get('id') }])
    expect(new Uint8Array((await outcome) as ArrayBuffer)).toEqual(new Uint8Array([9, 8]))
  })

  it('stops calling a handler once it is unlistened, and keeps going after a handler throws', async () => {
    const { shell, reported } = install()
    const seen: unknown[] = []
    const first = shell.listen('e', () => {
      throw new Error('handler failed')
    })
    shell.listen('e', ({ payload }) => seen.push(payload))
    shell.receive([{ kind: 'event', event: 'e', payload: 1 }])
    shell.unlisten('e', first)
    shell.receive([{ kind: 'event', event: 'e', payload: 2 }])
    expect(seen).toEqual([1, 2])
    expect(reported).toEqual([new Error('handler failed')])
  })

  it('hands on the notices of a batch one by one, in their order', () => {
    const { shell } = install()
    const seen: string[] = []
    shell.listen('download-progress', ({ payload }) => seen.push(`progress ${payload}`))
    shell.listen('download-finished', ({ payload }) => seen.push(`finished ${payload}`))
    shell.receive([
      { kind: 'event', event: 'download-progress', payload: 'a' },
      { kind: 'event', event: 'download-progress', payload: 'b' },
      { kind: 'event', event: 'download-finished', payload: 'a' },
    ])
    shell.receive([{ kind: 'event', event: 'download-finished', payload: 'b' }])
    expect(seen).toEqual(['progress a', 'progress b', 'finished a', 'finished b'])
  })

  it('is not installed in a sub-frame or a pop-up', () => {
    expect(install({ top: {} }).shell).toBeUndefined()
    expect(install({ opener: {} }).shell).toBeUndefined()
  })

  it('addresses local files by their percent-encoded path', () => {
    const { shell } = install()
    expect(shell.convertFileSrc('/home/u/rec ordings/a#1.ts')).toBe(
      'asset://localhost/%2Fhome%2Fu%2Frec%20ordings%2Fa%231.ts',
    )
  })
})
