import { readFileSync } from 'node:fs'
import { describe, expect, it } from 'vitest'
import { MAX_OPEN_PROGRAMMES, parseXmltv, XmltvError, XmltvStreamParser } from './xmltv-parser'
import { XmlTextDecoder, XmlUtf8Decoder } from './xml-text-decoder'
import type { EpgProgramme } from './epg-programme'
import { domWalk } from './dom-walk.testing'

const fixture = (name: string) => {
  const decoder = new XmlTextDecoder(null)
  return decoder.push(readFileSync(`tests/fixtures/real/xmltv/${name}`)) + decoder.end()
}

/** A fixture's programmes read as the import reads a body: its bytes in pieces of `size`, as UTF-8. */
function fixtureAsBytes(name: string, size: number): EpgProgramme[] {
  const bytes = readFileSync(`tests/fixtures/real/xmltv/${name}`)
  const programmes: EpgProgramme[] = []
  const parser = new XmltvStreamParser((programme) => programmes.push(programme))
  const decoder = new XmlUtf8Decoder(null)
  for (let at = 0; at < bytes.length; at += size) parser.writeUtf8(decoder.push(bytes.subarray(at, at + size)))
  parser.writeUtf8(decoder.end())
  parser.close()
  return programmes
}

const FIXTURES = [
  'iptvorg_epg_workers_guide.xml',
  'iptvorg_epg_multiple_channels.guide.xml',
  'jellyfin_schedulesdirect_bom.xml',
  'xmltvproject_amp.xml',
  'xmltvproject_test.xml',
  'amostra1_cianet_latin1.xml',
]

const guide = (body: string) => `<?xml version="1.0" encoding="UTF-8"?>\n<tv>${body}</tv>`
const programme = (start: string, stop = '20240101130000 +0000', inner = '<title>News</title>') =>
  `<programme start="${start}" stop="${stop}" channel="one">${inner}</programme>`

describe('parseXmltv', () => {
  it.each([
    ['20240101120000 +0100', Date.UTC(2024, 0, 1, 11)],
    ['20240101120000', Date.UTC(2024, 0, 1, 12)],
    ['20240101120000 -0530', Date.UTC(2024, 0, 1, 17, 30)],
    ['  20240101120000+0100  ', Date.UTC(2024, 0, 1, 11)],
    ['20241301120000', Date.UTC(2025, 0, 1, 12)],
    ['202401011200', NaN],
    ['20240101120000Z', NaN],
    ['20240101120000 +01:00', NaN],
    ['20240101120000 BST', NaN],
  ])('reads the start %j as %d (NaN drops the entry)', (start, expected) => {
    const [entry] = parseXmltv(guide(programme(start)))
    if (Number.isNaN(expected)) expect(entry).toBeUndefined()
    else expect(entry.start).toBe(expected)
  })

  it('keeps the document order, the first title and desc, and drops entries without channel or title', () => {
    const body = guide(
      [
        `<programme start="20240101120000" stop="20240101110000" channel=" One "><title lang="en"> First </title><title>Zweite</title><desc>  </desc></programme>`,
        `<programme start="20240101100000" stop="20240101110000" channel="one"><title>Same</title><desc><![CDATA[a <b>]]> &amp; c</desc></programme>`,
        `<programme start="20240101100000" stop="20240101110000" channel="one"><title>Same</title><desc><![CDATA[a <b>]]> &amp; c</desc></programme>`,
        `<programme start="20240101100000" stop="20240101110000"><title>No channel</title></programme>`,
        `<programme start="20240101100000" stop="20240101110000" channel="one"><title>   </title></programme>`,
        `<programme start="20240101100000" stop="20240101110000" channel="one"><sub><title>Deep <i>title</i></title></sub></programme>`,
      ].join('\n'),
    )
    expect(parseXmltv(body)).toEqual([
      { channelId: ' One ', title: 'First', start: Date.UTC(2024, 0, 1, 12), stop: Date.UTC(2024, 0, 1, 11) },
      {
        channelId: 'one',
        title: 'Same',
        start: Date.UTC(2024, 0, 1, 10),
        stop: Date.UTC(2024, 0, 1, 11),
        description: 'a <b> & c',
      },
      {
        channelId: 'one',
        title: 'Same',
        start: Date.UTC(2024, 0, 1, 10),
        stop: Date.UTC(2024, 0, 1, 11),
        description: 'a <b> & c',
      },
      { channelId: 'one', title: 'Deep title', start: Date.UTC(2024, 0, 1, 10), stop: Date.UTC(2024, 0, 1, 11) },
    ])
  })

  it('reads real guides: BOM, CRLF, Greek titles, entities, programmes out of time order, ISO-8859-1', () => {
    const workers = parseXmltv(fixture('iptvorg_epg_workers_guide.xml'))
    expect(workers).toHaveLength(27)
    expect(workers[0]).toEqual({
      channelId: 'ANT1Europe.gr@SD',
      title: 'ΚΑΛΗΜΕΡΑ ΕΛΛΑΔΑ',
      start: Date.UTC(2026, 1, 12, 4),
      stop: Date.UTC(2026, 1, 12, 7),
    })
    const multiple = parseXmltv(fixture('iptvorg_epg_multiple_channels.guide.xml'))
    expect(multiple).toHaveLength(12)
    expect(new Set(multiple.map((entry) => entry.channelId)).size).toBeGreaterThan(1)
    const bom = parseXmltv(fixture('jellyfin_schedulesdirect_bom.xml'))
    expect(bom).toHaveLength(2)
    expect(bom.every((entry) => entry.description === undefined || entry.description.length > 0)).toBe(true)
    // One entry has a named zone instead of an offset and no stop: only the other stays.
    const amp = parseXmltv(fixture('xmltvproject_amp.xml'))
    expect(amp.map((entry) => entry.channelId)).toEqual(['TA'])
    // Start without seconds, no stop.
    expect(parseXmltv(fixture('xmltvproject_test.xml'))).toEqual([])
    // Declared ISO-8859-1 in single quotes, no newline after the declaration.
    const latin1 = parseXmltv(fixture('amostra1_cianet_latin1.xml'))
    expect(latin1).toHaveLength(2)
    expect(latin1[0]).toEqual({
      channelId: 'Band HD',
      title: 'Três Homens em Conflito',
      start: Date.UTC(2012, 0, 16, 1, 45),
      stop: Date.UTC(2012, 0, 16, 3, 45),
      description:
        'Durante a Guerra Civil Americana, três aventureiros tentam pôr as mãos numa fortuna. - www.revistaeletronica.com.br',
    })
    expect(latin1[1].description).toContain('atuação do The Verve no famoso estúdio')
  })

  it.each(FIXTURES)('reads %s as a DOM walk over the whole document does, as text and as bytes', (name) => {
    const text = fixture(name)
    const expected = domWalk(text)
    expect(parseXmltv(text)).toEqual(expected)
    for (const size of [1, 5, 4096]) expect(fixtureAsBytes(name, size)).toEqual(expected)
  })

  it.each([
    ['a truncated body', guide(programme('20240101120000')).slice(0, -12)],
    ['an HTML error page', '<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1><hr><br></body></html>'],
    ['an undefined entity', guide(programme('20240101120000', undefined, '<title>A&nbsp;B</title>'))],
    [
      'an entity declared in the DTD',
      `<?xml version="1.0"?><!DOCTYPE tv [<!ENTITY boom "x">]><tv>${programme('20240101120000', undefined, '<title>&boom;</title>')}</tv>`,
    ],
    ['an empty body', ''],
  ])('fails on %s', (_, body) => {
    expect(() => parseXmltv(body)).toThrow(XmltvError)
  })

  it('gives an empty list for a well-formed guide without programmes', () => {
    expect(parseXmltv(guide('<channel id="one"/>'))).toEqual([])
  })

  describe('programme elements inside one another', () => {
    const open = (title: string) =>
      `<programme start="20240101100000" stop="20240101110000" channel="one"><title>${title}</title>`

    it('gives each inner one as it closes: nothing waits for an outer one that stays open', () => {
      const seen: string[] = []
      const parser = new XmltvStreamParser((entry) => seen.push(entry.title))
      parser.write(`<tv>${open('Outer')}`)
      for (let index = 0; index < 20_000; index += 1) parser.write(`${open(`Inner ${index}`)}</programme>`)
      expect(seen).toHaveLength(20_000)
      expect(seen.at(-1)).toBe('Inner 19999')
      parser.write('</programme></tv>')
      parser.close()
      expect(seen.at(-1)).toBe('Outer')
    })

    it(`reads the outer ${MAX_OPEN_PROGRAMMES} of a deep nest and passes over the rest as plain elements`, () => {
      const depth = 5_000
      const body = `<tv>${Array.from({ length: depth }, (_, index) => open(`Level ${index}`)).join('')}${'</programme>'.repeat(depth)}</tv>`
      const levels = parseXmltv(body).map((entry) => entry.title)
      expect(levels).toEqual(
        Array.from({ length: MAX_OPEN_PROGRAMMES }, (_, index) => `Level ${MAX_OPEN_PROGRAMMES - 1 - index}`),
      )
    })
  })
})
