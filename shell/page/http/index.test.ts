import { beforeEach, describe, expect, it, vi } from 'vitest'

// A host that answers the "http" plug-in's commands from a table of canned responses, and
// serves the body at its address piece by piece; `laterParts` are the parts after the first
// (null: that part's address answers 404).
const BODY_ADDRESS = 'http://127.0.0.1:9/secret/id'
const host = vi.hoisted(() => ({
  calls: [] as { command: string; args: Record<string, unknown> }[],
  pieces: [] as Uint8Array[],
  laterParts: [] as (Uint8Array[] | null)[],
  bodyReads: [] as string[],
  cancelledParts: [] as number[],
  head: { status: 200, statusText: 'OK', url: '', headers: [] as [string, string][] },
  sendFailure: undefined as string | undefined,
  readFailure: false,
  // What "<address>/failure" answers (undefined: 404).
  failureText: undefined as string | undefined,
  holdSend: false,
  releaseSend: () => {},
}))

vi.mock('@shell/core', () => ({
  invoke: async (command: string, args: Record<string, unknown> = {}) => {
    host.calls.push({ command, args })
    switch (command) {
      case 'plugin:http|fetch':
        return 7
      case 'plugin:http|fetch_send':
        if (host.holdSend) await new Promise<void>((resolve) => (host.releaseSend = resolve))
        if (host.sendFailure) throw host.sendFailure
        return { ...host.head, rid: 7, body: BODY_ADDRESS }
      default:
        return null
    }
  },
}))

vi.stubGlobal('fetch', async (address: string, init: RequestInit) => {
  host.bodyReads.push(address)
  init.signal?.throwIfAborted()
  if (address === `${BODY_ADDRESS}/failure`)
    return new Response(host.failureText ?? null, { status: host.failureText ? 200 : 404 })
  const part = address === BODY_ADDRESS ? 0 : Number(address.slice(BODY_ADDRESS.length + 1))
  const pieces = part === 0 ? host.pieces : host.laterParts[part - 1]
  if (!pieces) return new Response(null, { status: 404 })
  const body = new ReadableStream<Uint8Array>({
    pull(controller) {
      const piece = pieces.shift()
      if (piece) controller.enqueue(piece)
      else if (host.readFailure) controller.error(new TypeError('network error'))
      else controller.close()
    },
    cancel() {
      host.cancelledParts.push(part)
    },
  })
  return new Response(body, { headers: part < host.laterParts.length ? { 'X-Body-More': '1' } : {} })
})

const { fetch } = await import('./index')

const text = (value: string) => new TextEncoder().encode(value)
const commands = () => host.calls.map((call) => call.command)
const config = () =>
  host.calls.find((call) => call.command === 'plugin:http|fetch')!.args.clientConfig as {
    method: string
    url: string
    headers: [string, string][]
    data: number[] | null
  }

beforeEach(() => {
  host.calls = []
  host.pieces = []
  host.laterParts = []
  host.head = { status: 200, statusText: 'OK', url: 'http://provider.test/get.php', headers: [] }
  host.bodyReads = []
  host.cancelledParts = []
  host.sendFailure = undefined
  host.readFailure = false
  host.holdSend = false
  host.failureText = undefined
})

describe('fetch', () => {
  it('sends the caller’s headers, forbidden ones included, and the body as bytes', async () => {
    host.pieces = [text('{"ok":'), text('true}')]
    const response = await fetch('http://provider.test/api', {
      method: 'post',
      headers: {
        'User-Agent': 'IPTVSmartersPro/3.1.5 (Linux; Android 12)',
        Cookie: 'mac=00:1A',
        Authorization: 'Bearer t',
      },
      body: JSON.stringify({ url: 'x' }),
    })
    const sent = config()
    expect(sent.method).toBe('POST')
    expect(sent.url).toBe('http://provider.test/api')
    expect(sent.headers).toEqual(
      expect.arrayContaining([
        ['user-agent', 'IPTVSmartersPro/3.1.5 (Linux; Android 12)'],
        ['cookie', 'mac=00:1A'],
        ['authorization', 'Bearer t'],
        ['content-type', 'text/plain;charset=UTF-8'],
      ]),
    )
    expect(new TextDecoder().decode(new Uint8Array(sent.data!))).toBe('{"url":"x"}')
    expect(await response.json()).toEqual({ ok: true })
    expect(response.ok).toBe(true)
    expect(response.url).toBe('http://provider.test/get.php')
  })

  it('answers a standard response whose body is read from its address piece by piece', async () => {
    host.head = {
      status: 404,
      statusText: 'Not Found',
      url: 'http://x.test/',
      headers: [['Content-Type', 'text/plain']],
    }
    host.pieces = [text('not '), text('found')]
    const response = await fetch('http://x.test/')
    expect(response.status).toBe(404)
    expect(response.ok).toBe(false)
    expect(response.statusText).toBe('Not Found')
    expect(response.headers.get('content-type')).toBe('text/plain')
    expect(await response.text()).toBe('not found')
    expect(host.bodyReads).toEqual([BODY_ADDRESS])
    expect(config().data).toBeNull()
  })

  it('reads a body sent in parts part after part, and fails when a part is missing', async () => {
    host.pieces = [text('a'), text('b')]
    host.laterParts = [[text('c')], [text('d'), text('e')]]
    expect(await (await fetch('http://x.test/')).text()).toBe('abcde')
    expect(host.bodyReads).toEqual([BODY_ADDRESS, `${BODY_ADDRESS}/1`, `${BODY_ADDRESS}/2`])

    host.calls = []
    host.pieces = [text('a')]
    host.laterParts = [[text('b')], null]
    await expect((await fetch('http://x.test/')).text()).rejects.toBe('error decoding response body')
    expect(commands()).toContain('plugin:http|fetch_cancel_body')
  })

  it('asks for the next part once the head of the current one is in, never further ahead', async () => {
    host.pieces = [text('a'), text('b')]
    host.laterParts = [[text('c'), text('d')], [text('e')]]
    const reader = (await fetch('http://x.test/')).body!.getReader()
    const read = async () => new TextDecoder().decode((await reader.read()).value)
    expect(host.bodyReads).toEqual([BODY_ADDRESS, `${BODY_ADDRESS}/1`])
    expect([await read(), await read()]).toEqual(['a', 'b'])
    expect(host.bodyReads).toHaveLength(2)
    expect(await read()).toBe('c')
    expect(host.bodyReads).toEqual([BODY_ADDRESS, `${BODY_ADDRESS}/1`, `${BODY_ADDRESS}/2`])
    // A cancel also lets go of the part asked for ahead.
    await reader.cancel()
    await vi.waitFor(() => expect(host.cancelledParts.sort()).toEqual([1, 2]))
    expect(commands()).toContain('plugin:http|fetch_cancel_body')
  })

  it('gives no body for statuses without one and frees the host’s side', async () => {
    host.head = { ...host.head, status: 204, statusText: 'No Content' }
    const response = await fetch('http://x.test/')
    expect(response.body).toBeNull()
    expect(commands()).toContain('plugin:http|fetch_cancel')
  })

  it('rejects with the host’s plain text', async () => {
    host.sendFailure = 'error sending request for url (http://x.test/)'
    await expect(fetch('http://x.test/')).rejects.toBe('error sending request for url (http://x.test/)')
    host.sendFailure = undefined
    host.pieces = [text('part')]
    host.readFailure = true
    const response = await fetch('http://x.test/')
    await expect(response.text()).rejects.toBe('error decoding response body')
    // Where the host tells why the body broke off, that is the text.
    host.pieces = [text('part')]
    host.failureText = 'error decoding response body: the server sent less than 1024 bytes a second for 30 s'
    await expect((await fetch('http://x.test/')).text()).rejects.toBe(host.failureText)
    expect(host.bodyReads.at(-1)).toBe(`${BODY_ADDRESS}/failure`)
  })

  it('cancels the host’s transfer when the body is cancelled or the signal aborts', async () => {
    host.pieces = [text('a'), text('b')]
    const response = await fetch('http://x.test/')
    const reader = response.body!.getReader()
    expect(new TextDecoder().decode((await reader.read()).value)).toBe('a')
    await reader.cancel()
    expect(host.cancelledParts).toEqual([0])

    host.calls = []
    host.holdSend = true
    const controller = new AbortController()
    const pending = fetch('http://x.test/', { signal: controller.signal })
    await vi.waitFor(() => expect(commands()).toContain('plugin:http|fetch_send'))
    controller.abort()
    await expect(pending).rejects.toMatchObject({ name: 'AbortError' })
    expect(commands()).toContain('plugin:http|fetch_cancel')
    host.releaseSend()

    const aborted = new AbortController()
    aborted.abort()
    await expect(fetch('http://x.test/', { signal: aborted.signal })).rejects.toMatchObject({ name: 'AbortError' })
  })
})
