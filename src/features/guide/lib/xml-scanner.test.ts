import { describe, expect, it } from 'vitest'
import type { EpgProgramme } from './epg-programme'
import { parseXmltv, XmltvError, XmltvStreamParser } from './xmltv-parser'
import { parseXmltvDate } from './xmltv-date'
import { domWalk } from './dom-walk.testing'

/** The programmes of `input` written in pieces of `sizes`; bytes as UTF-8, characters cut anywhere. */
function inPieces(input: string | Uint8Array, sizes: number[]): EpgProgramme[] {
  const programmes: EpgProgramme[] = []
  const parser = new XmltvStreamParser((programme) => programmes.push(programme))
  for (let at = 0, turn = 0; at < input.length; turn += 1) {
    const size = sizes[turn % sizes.length]
    if (typeof input === 'string') parser.write(input.slice(at, at + size))
    else parser.writeUtf8(input.subarray(at, at + size))
    at += size
  }
  parser.close()
  return programmes
}

const utf8 = (text: string) => new TextEncoder().encode(text)

const entry = (channel: string, inner: string, start = '20240101100000 +0000') =>
  `<programme start="${start}" stop="20240101110000 +0000" channel="${channel}">${inner}</programme>`

// Every construct the reader passes over or resolves, in one small guide.
const MIXED = [
  '\uFEFF<?xml version="1.0" encoding="UTF-8"?>\r\n',
  '<!-- made by hand -> with > and - single -->\n',
  `<!DOCTYPE tv SYSTEM "xmltv.dtd" [<!ATTLIST tv note CDATA "a > b"><!-- ] > -->]>\n`,
  '<?xml-stylesheet href="x.xsl"?>\n',
  `<tv generator-info-name='hand &amp; "tools"' >`,
  '<channel id="a"><display-name lang="en">A &#x26; B</display-name><icon src="a.png"/><Über ñame="1"/><𝒳a b𝒳="2"/></channel>',
  entry(
    'a\t&#98;',
    '<title lang="en">  Caf&#233; &lt;Live&gt;  </title><desc>Line one\r\nline two\rthree &apos;q&apos;</desc>',
  ),
  entry('a', '<title><![CDATA[<b>Bold</b> & ]] done]]></title ><desc/><credits><actor>X</actor></credits>'),
  entry('a', '<sub-title>S</sub-title><title>  </title>'),
  entry('b', '<title>Early</title>', '20240101090000'),
  '<!-- between --><?pi data?>',
  entry('b', '<title>T</title><desc><![CDATA[]]>x&#10;y</desc>', '20240230120000 +0130'),
  '</tv >\n<!-- after -->\n',
].join('')

describe('the XML reader', () => {
  it('reads comments, a DTD, instructions, CDATA, references and line ends as a DOM parser does', () => {
    const programmes = parseXmltv(MIXED)
    expect(programmes).toEqual(domWalk(MIXED))
    expect(programmes.map((programme) => programme.channelId)).toEqual(['a b', 'a', 'b', 'b'])
    expect(programmes[0]).toMatchObject({ title: 'Café <Live>', description: "Line one\nline two\nthree 'q'" })
    expect(programmes[1].title).toBe('<b>Bold</b> & ]] done')
  })

  it.each([
    ['one character at a time', [1]],
    ['odd pieces', [7, 3, 50, 1, 2]],
    ['pieces that cut every construct somewhere', [13, 17, 19]],
  ])('gives the same in %s', (_, sizes) => {
    expect(inPieces(MIXED, sizes)).toEqual(parseXmltv(MIXED))
  })

  it.each([
    ['one byte at a time', [1]],
    ['pieces that cut every construct and character somewhere', [13, 17, 19]],
    ['whole', [Infinity]],
  ])('gives the same from UTF-8 bytes in %s', (_, sizes) => {
    expect(inPieces(utf8(MIXED), sizes)).toEqual(parseXmltv(MIXED))
  })

  it('reads malformed UTF-8 as a TextDecoder does, however the bytes are split', () => {
    const bytes = Uint8Array.from([
      ...utf8('<tv><programme start="20240101100000" stop="20240101110000" channel="c'),
      ...[0xff, 0xc3],
      ...utf8('"><title>A'),
      // A cut two-byte letter, a cut three-byte one, a cut four-byte one, a surrogate, an overlong
      // "/", a byte no sequence starts with, and a sequence cut by the tag after it.
      ...[0xc3, 0x28, 0xe2, 0x82, 0x20, 0xf0, 0x9f, 0x98, 0x21, 0xed, 0xa0, 0x80, 0xc0, 0xaf, 0xf5, 0x42, 0xe2, 0x82],
      ...utf8('</title></programme></tv>'),
    ])
    const expected = parseXmltv(new TextDecoder().decode(bytes))
    expect(expected[0].title).toContain('\uFFFD')
    for (const sizes of [[1], [2, 3], [Infinity]]) expect(inPieces(bytes, sizes)).toEqual(expected)
  })

  it('gives the same when large pieces follow unfinished ends, a long title among them', () => {
    const long = 'L'.repeat(40_000)
    const body = Array.from({ length: 3000 }, (_, index) =>
      entry(`c${index % 7}`, `<title>${index === 1500 ? long : `Show ${index}`}</title><desc>D &amp; ${index}</desc>`),
    ).join('\n')
    const text = `<tv>${body}</tv>`
    const whole = parseXmltv(text)
    expect(whole).toHaveLength(3000)
    expect(whole[1500].title).toBe(long)
    expect(inPieces(text, [100_003, 5, 70_001, 33])).toEqual(whole)
    expect(inPieces(text, [16_500, 16_300])).toEqual(whole)
  })

  it('gives short texts as written when thousands of different ones of one length repeat', () => {
    // More than the texts the reader keeps to give again, so that different ones meet in its slots.
    const titles = Array.from({ length: 12_000 }, (_, index) => `T${String((index * 7) % 6000).padStart(4, '0')}`)
    const text = `<tv>${titles.map((title, index) => entry(`c${index % 3}`, `<title>${title}</title>`)).join('')}</tv>`
    expect(parseXmltv(text).map((programme) => programme.title)).toEqual(titles)
  })

  it.each([
    ['a mismatched close tag', '<tv><title>A</desc></tv>'],
    ['an attribute without quotes', '<tv><programme channel=a></programme></tv>'],
    ['a duplicate attribute', '<tv><programme channel="a" channel="b"></programme></tv>'],
    ['"<" in an attribute value', '<tv><programme channel="a<b"></programme></tv>'],
    ['attributes run together', '<tv><programme start="1"stop="2"></programme></tv>'],
    ['text before the root', 'hello<tv></tv>'],
    ['a second root', '<tv></tv><tv></tv>'],
    ['"]]>" in text', '<tv>a ]]> b</tv>'],
    ['"--" inside a comment', '<tv><!-- a -- b --></tv>'],
    ['a control character', '<tv>a\u0001b</tv>'],
    ['a reference to a control character', '<tv>a&#1;b</tv>'],
    ['a bare ampersand', '<tv>fish & chips</tv>'],
    ['an XML declaration after the start', ' <?xml version="1.0"?><tv></tv>'],
    ['CDATA outside the root', '<![CDATA[x]]><tv></tv>'],
    ['a comment left open', '<tv></tv><!-- end'],
    ['a tag left open', '<tv><programme channel="a"'],
    ['a DOCTYPE inside the root', '<tv><!DOCTYPE tv></tv>'],
    ['a close tag with nothing open', '</tv>'],
    ['U+FFFE', '<tv>a\uFFFEb</tv>'],
    ['U+FFFF', '<tv><programme channel="a\uFFFF"/></tv>'],
  ])('fails on %s, whole and in pieces, as text and as bytes', (_, text) => {
    expect(() => parseXmltv(text)).toThrow(XmltvError)
    expect(() => inPieces(text, [1])).toThrow(XmltvError)
    expect(() => inPieces(utf8(text), [1])).toThrow(XmltvError)
  })
})

describe('parseXmltvDate', () => {
  it.each([
    ['20240101120000 +0100', Date.UTC(2024, 0, 1, 11)],
    ['20240101120000 -0530', Date.UTC(2024, 0, 1, 17, 30)],
    ['20240229235959', Date.UTC(2024, 1, 29, 23, 59, 59)],
    ['20240230120000 +0000', Date.UTC(2024, 2, 1, 12)],
    ['20240100120000', Date.UTC(2023, 11, 31, 12)],
    ['20240101250000', Date.UTC(2024, 0, 2, 1)],
    ['19000301000000', Date.UTC(1900, 2, 1)],
    ['20240101120000\t+0100', Date.UTC(2024, 0, 1, 11)],
    ['20240101120000 +01', NaN],
    ['2024010112000x', NaN],
  ])('reads %j as %d', (text, expected) => {
    expect(parseXmltvDate(text)).toBe(expected)
  })

  it('keeps a year below 100 as written', () => {
    expect(parseXmltvDate('00990315120000')).toBe(new Date(0).setUTCFullYear(99, 2, 15) + 12 * 3_600_000)
  })
})
