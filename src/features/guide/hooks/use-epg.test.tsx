import 'fake-indexeddb/auto'
import { openDB } from 'idb'
import { createServer } from 'node:http'
import type { AddressInfo } from 'node:net'
import { act, cleanup, renderHook, waitFor } from '@testing-library/react'
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest'
import { useFakeProvider } from '@/api/providers/testing/fake-provider'
import { DB_VERSION, SCHEDULE_STORES } from '../lib/epg-database'
import { getMeta, getProgrammesForChannel, saveProgrammes } from '../lib/epg-db'
import type { EpgProgramme } from '../lib/epg-programme'
import type { GuideBody } from '../lib/guide-body'
import { GUIDE_LIMITS } from '../lib/guide-limits'
import { slowGuideBody } from '../lib/slow-guide-body.testing'
import { GuideWriter } from '../lib/guide-writer'
import { FRESHNESS_WINDOW_MS, isFresh, refreshGuide } from '../lib/guide-refresh'
import { XmltvError } from '../lib/xmltv-parser'
import { GuideImport } from '../worker/guide-import'
import { useGuideNotice } from '../store'
import { useEpg } from './use-epg'

// The worker's own code, run in this thread: jsdom has no workers. The import starts (claims its
// generation) with the parse, as in the worker.
vi.mock('../lib/guide-import-client', () => ({
  startGuideImport: (maxProgrammes: number) => {
    let guide: GuideImport | undefined
    return {
      parse: (body: GuideBody, maxBytes: number) =>
        (guide = new GuideImport(maxProgrammes, new GuideWriter())).parse(body, maxBytes),
      store: (epgUrl: string) => guide!.store(epgUrl),
      dispose: () => void guide?.dispose(),
    }
  },
}))

const provider = useFakeProvider({
  playlists: {
    'news.xml': guideOf('news', 'Morning News'),
    'sport.xml': guideOf('sport', 'Match'),
    'latin1.xml': {
      body: Uint8Array.from(
        `<?xml version="1.0" encoding="ISO-8859-1"?><tv>${entry('fr', 'Téléjournal à midi')}</tv>`,
        (c) => c.charCodeAt(0),
      ),
      type: 'text/xml',
    },
    'truncated.xml': guideOf('news', 'Broken').slice(0, -20),
    'entity.xml': `<tv>${entry('news', 'A&nbsp;B')}</tv>`,
    'empty.xml': '<?xml version="1.0"?><tv></tv>',
  },
})

function entry(channel: string, title: string): string {
  return `<programme start="20240101100000 +0000" stop="20240101110000 +0000" channel="${channel}"><title>${title}</title></programme>`
}

function guideOf(channel: string, title: string): string {
  return `<?xml version="1.0" encoding="UTF-8"?>\n<tv>${entry(channel, title)}${entry(channel, title)}</tv>\n`
}

const address = (name: string) => `${provider.current.url}/m3u/${name}`
const requestsFor = (name: string) => provider.current.requests.filter((r) => r.path.endsWith(name)).length
const titles = async (channel: string) => (await getProgrammesForChannel(channel)).map((p) => p.title)

async function setFetchedAt(epgUrl: string, fetchedAt: number) {
  const db = await openDB('duvetrax-epg', DB_VERSION)
  await db.put('meta', { epgUrl, fetchedAt }, 'source')
  db.close()
}

// The generations that have chunks stored.
async function storedGenerations(): Promise<number[]> {
  const db = await openDB('duvetrax-epg', DB_VERSION)
  const keys = (await Promise.all(SCHEDULE_STORES.map((store) => db.getAllKeys(store)))).flat()
  db.close()
  return [...new Set((keys as unknown as [number, string, number][]).map(([generation]) => generation))]
}

async function loadGuide(name: string) {
  const hook = renderHook(({ url }) => useEpg(url), { initialProps: { url: address(name) as string | undefined } })
  await waitFor(() => expect(hook.result.current.version).toBe(1), { timeout: 10_000 })
  return hook
}

afterEach(() => {
  cleanup()
  vi.restoreAllMocks()
})

describe('isFresh', () => {
  const now = Date.UTC(2024, 0, 1, 12)
  it.each([
    ['stored just now', { epgUrl: 'u', fetchedAt: now }, true],
    ['stored a moment inside the window', { epgUrl: 'u', fetchedAt: now - FRESHNESS_WINDOW_MS + 1 }, true],
    ['stored exactly the window ago', { epgUrl: 'u', fetchedAt: now - FRESHNESS_WINDOW_MS }, false],
    ['stored in the future', { epgUrl: 'u', fetchedAt: now + 1 }, false],
    ['stored from another URL', { epgUrl: 'v', fetchedAt: now }, false],
    ['nothing stored', undefined, false],
  ])('%s', (_, meta, fresh) => {
    expect(isFresh(meta, 'u', now)).toBe(fresh)
  })
})

describe('useEpg', () => {
  it('downloads, stores the whole guide and counts a version; the same URL later reads from storage', async () => {
    const hook = await loadGuide('news.xml')
    expect(await titles('news')).toEqual(['Morning News', 'Morning News'])
    expect(await getMeta()).toMatchObject({ epgUrl: address('news.xml') })
    expect(requestsFor('news.xml')).toBe(1)

    // Cleared playlist: version 0, counter kept.
    hook.rerender({ url: undefined })
    expect(hook.result.current.version).toBe(0)
    hook.rerender({ url: address('news.xml') })
    await waitFor(() => expect(hook.result.current.version).toBe(2), { timeout: 10_000 })
    expect(requestsFor('news.xml')).toBe(1)

    // A restart within the window makes no request either; at the window's end it downloads again.
    await loadGuide('news.xml')
    expect(requestsFor('news.xml')).toBe(1)
    await setFetchedAt(address('news.xml'), Date.now() - FRESHNESS_WINDOW_MS)
    await loadGuide('news.xml')
    expect(requestsFor('news.xml')).toBe(2)
    await setFetchedAt(address('news.xml'), Date.now() + 60_000)
    await loadGuide('news.xml')
    expect(requestsFor('news.xml')).toBe(3)
  })

  it('keeps the accented letters of a guide declared ISO-8859-1', async () => {
    await loadGuide('latin1.xml')
    expect(await titles('fr')).toEqual(['Téléjournal à midi'])
  })

  it.each(['truncated.xml', 'entity.xml', 'html.xml'])(
    'leaves guide, meta and version as they were when %s does not parse',
    async (name) => {
      await saveProgrammes(address('sport.xml'), [{ channelId: 'sport', title: 'Kept', start: 1, stop: 2 }])
      const meta = await getMeta()
      if (name === 'html.xml') provider.current.failures.add({ mode: 'html', match: name })
      const errors = vi.spyOn(console, 'error').mockImplementation(() => {})
      const hook = renderHook(() => useEpg(address(name)))
      await waitFor(() => expect(errors).toHaveBeenCalledWith('Failed to load EPG data:', expect.anything()), {
        timeout: 10_000,
      })
      expect(hook.result.current.version).toBe(0)
      expect(await titles('sport')).toEqual(['Kept'])
      expect(await getMeta()).toEqual(meta)
    },
  )

  it('says why an update failed and how old the guide shown is, also after a restart, until one succeeds', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {})
    const notice = () => useGuideNotice.getState().notice
    await saveProgrammes('old', [{ channelId: 'news', title: 'Kept', start: 1, stop: 2 }])
    const { fetchedAt } = (await getMeta())!
    const failed = renderHook(() => useEpg(address('truncated.xml')))
    await waitFor(() => expect(notice()).not.toBeNull(), { timeout: 10_000 })
    expect(notice()).toEqual({ reason: expect.stringMatching(/^Invalid XMLTV document: /), shownSince: fetchedAt })
    // The console line and the single request stay.
    expect(errors).toHaveBeenCalledWith('Failed to load EPG data:', expect.anything())
    expect(requestsFor('truncated.xml')).toBe(1)
    const said = notice()
    failed.unmount()

    // A restart: the notice is back from storage before the new attempt has an answer.
    useGuideNotice.setState({ notice: null })
    provider.current.failures.add({ mode: 'slow', match: 'truncated.xml', delayMs: 3000 })
    const restarted = renderHook(() => useEpg(address('truncated.xml')))
    await waitFor(() => expect(notice()).toEqual(said), { timeout: 1000 })
    // Its attempt fails as well, and says so again.
    await waitFor(() => expect(errors).toHaveBeenCalledTimes(2), { timeout: 10_000 })
    expect(notice()).toEqual(said)
    restarted.unmount()

    // Another URL's guide is not this failure's, and a guide stored since ends it for good.
    const other = renderHook(() => useEpg(address('news.xml')))
    expect(notice()).toBeNull()
    await waitFor(() => expect(other.result.current.version).toBe(1), { timeout: 10_000 })
    other.unmount()
    useGuideNotice.setState({ notice: null })
    await setFetchedAt(address('truncated.xml'), Date.now())
    const fresh = renderHook(() => useEpg(address('truncated.xml')))
    await waitFor(() => expect(fresh.result.current.version).toBe(1))
    expect(notice()).toBeNull()
  })

  it('stores a well-formed guide without programmes as an empty guide', async () => {
    await saveProgrammes('old', [{ channelId: 'sport', title: 'Old', start: 1, stop: 2 }])
    await loadGuide('empty.xml')
    expect(await titles('sport')).toEqual([])
  })

  it('never stores the result of a download whose URL was replaced meanwhile', async () => {
    provider.current.failures.add({ mode: 'slow', match: 'news.xml', delayMs: 300 })
    const hook = renderHook(({ url }) => useEpg(url), { initialProps: { url: address('news.xml') } })
    await waitFor(() => expect(requestsFor('news.xml')).toBeGreaterThan(0))
    hook.rerender({ url: address('sport.xml') })
    await waitFor(() => expect(hook.result.current.version).toBe(1))
    await act(() => new Promise((resolve) => setTimeout(resolve, 600)))
    expect(hook.result.current.version).toBe(1)
    expect(await getMeta()).toMatchObject({ epgUrl: address('sport.xml') })
    expect(await titles('news')).toEqual([])
  })

  // Far into the list the failing put comes after thousands already queued in the transaction.
  it.each([1, 12_345])('rolls the whole store back when record %d cannot be stored', async (at) => {
    await saveProgrammes('old', [{ channelId: 'sport', title: 'Old', start: 1, stop: 2 }])
    const fine = { channelId: 'sport', title: 'New', start: 1, stop: 2 }
    const list: EpgProgramme[] = Array.from({ length: at + 1 }, () => fine)
    list[at] = { ...fine, description: (() => {}) as unknown as string }
    await expect(saveProgrammes('new', list)).rejects.toThrow()
    expect(await titles('sport')).toEqual(['Old'])
    expect(await getMeta()).toMatchObject({ epgUrl: 'old' })
  })
})

describe('GuideImport of a large guide', () => {
  const COUNT = 30_001
  // The transaction the writes began in must stay open through the pauses of a slow download.
  const body = (tail?: string) => slowGuideBody(COUNT, tail)

  it('stores it whole, written while it parses, each channel in document order', async () => {
    await saveProgrammes('old', [{ channelId: 'gone', title: 'Old', start: 1, stop: 2 }])
    const guide = new GuideImport(GUIDE_LIMITS.programmes, new GuideWriter())
    expect(await guide.parse(body(), GUIDE_LIMITS.bytes)).toBe(COUNT)
    await guide.store('large')
    const second = await getProgrammesForChannel('ch1')
    expect(second).toHaveLength(10_000)
    expect(second.slice(0, 2).map(({ title, description }) => ({ title, description }))).toEqual([
      { title: 'Show 1', description: 'Part 1' },
      { title: 'Show 4', description: undefined },
    ])
    expect(second.at(-1)).toMatchObject({ title: 'Show 29998' })
    expect(await titles('gone')).toEqual([])
    expect(await getMeta()).toMatchObject({ epgUrl: 'large' })
  })

  it('leaves the previous guide when the body breaks after the writes began', async () => {
    await saveProgrammes('old', [{ channelId: 'ch1', title: 'Old', start: 1, stop: 2 }])
    const guide = new GuideImport(GUIDE_LIMITS.programmes, new GuideWriter())
    await expect(guide.parse(body('<programme'), GUIDE_LIMITS.bytes)).rejects.toThrow(XmltvError)
    expect(await titles('ch1')).toEqual(['Old'])
    expect(await getMeta()).toMatchObject({ epgUrl: 'old' })
  })
})

describe('refreshGuide past its limits', () => {
  // A guide that never ends, as a broken or hostile provider sends it: programmes for as long as
  // the connection stays open, at full speed or a trickle.
  let endless: { url: string; open: () => number; close: () => Promise<void> }
  beforeAll(async () => {
    let connections = 0
    const server = createServer((request, response) => {
      connections += 1
      const trickle = request.url === '/trickle.xml'
      response.writeHead(200, { 'Content-Type': 'application/xml' })
      response.write('<?xml version="1.0"?><tv>')
      const timer = setInterval(
        () => response.write(entry('endless', 'More').repeat(trickle ? 1 : 200)),
        trickle ? 20 : 1,
      )
      response.on('close', () => {
        clearInterval(timer)
        connections -= 1
      })
    })
    await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve))
    const { port } = server.address() as AddressInfo
    endless = {
      url: `http://127.0.0.1:${port}`,
      open: () => connections,
      close: () => new Promise((resolve) => server.close(() => resolve())),
    }
  })
  afterAll(() => endless.close())

  it.each([
    // Both past the programmes held at a time: chunks of the new guide are written before the stop.
    ['size', 'guide.xml', { bytes: 16 * 1024 ** 2 }, 'The guide was not stored: it is larger than 16 MB.'],
    [
      'programme count',
      'guide.xml',
      { programmes: 50_000 },
      'The guide was not stored: it has more than 50,000 programmes.',
    ],
    ['time', 'trickle.xml', { ms: 500 }, 'The guide was not stored: it took longer than 0.5 seconds to load.'],
  ])(
    'stops at the %s limit with its text, ends the download and keeps the stored guide',
    async (_, name, limit, text) => {
      await saveProgrammes('old', [{ channelId: 'endless', title: 'Kept', start: 1, stop: 2 }])
      const before = await storedGenerations()
      const written = vi.spyOn(GuideWriter.prototype, 'write')
      await expect(refreshGuide(`${endless.url}/${name}`, () => true, { ...GUIDE_LIMITS, ...limit })).rejects.toThrow(
        text,
      )
      expect(await titles('endless')).toEqual(['Kept'])
      expect(await getMeta()).toMatchObject({ epgUrl: 'old' })
      if (name === 'guide.xml') expect(written).toHaveBeenCalled()
      // The download is ended and what the import wrote is removed.
      await waitFor(async () => {
        expect(endless.open()).toBe(0)
        expect(await storedGenerations()).toEqual(before)
      })
    },
  )

  it('says the limit that stopped the update in the TV Guide dialog’s notice', async () => {
    const { bytes } = GUIDE_LIMITS
    GUIDE_LIMITS.bytes = 16 * 1024 ** 2
    vi.spyOn(console, 'error').mockImplementation(() => {})
    try {
      renderHook(() => useEpg(`${endless.url}/guide.xml`))
      await waitFor(
        () =>
          expect(useGuideNotice.getState().notice?.reason).toBe('The guide was not stored: it is larger than 16 MB.'),
        { timeout: 30_000 },
      )
    } finally {
      GUIDE_LIMITS.bytes = bytes
    }
    await waitFor(() => expect(endless.open()).toBe(0))
  })
})
