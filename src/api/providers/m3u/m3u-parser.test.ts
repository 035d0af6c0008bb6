import { describe, expect, it } from 'vitest'
import { channelPieceBuilder, channelRecords, plainChannel } from '@/api/providers/catalogue/channel-records'
import { extractTvgUrl, m3uEntryReader, m3uReader, parseM3u, readM3uPlaylist } from './m3u-parser'
import type { Channel } from '@/domain/channel'
import { readRealFixture } from '@/api/providers/testing/fixtures'
import { textStretches } from '@/lib/text-stretches'

describe('parseM3u', () => {
  it('reads attributes, name and stream line', () => {
    expect(parseM3u('#EXTM3U\n#EXTINF:-1 tvg-id="a" tvg-logo="b",Name\nhttp://h/1\n')).toEqual([
      { name: 'Name', url: 'http://h/1', id: 'a', logo: 'b' },
    ])
  })

  it('parses CRLF with a byte-order mark like LF', () => {
    const lf = '#EXTM3U\n#EXTINF:-1 group-title="G",One\nhttp://h/1\n#EXTINF:-1,Two\nhttps://h/2'
    expect(parseM3u('\uFEFF' + lf.replace(/\n/g, '\r\n'))).toEqual(parseM3u(lf))
    expect(parseM3u(lf)).toHaveLength(2)
  })

  it('trims tabs and Unicode spaces around lines as well', () => {
    expect(parseM3u('\t#EXTINF:-1,Name\u2003\n\u00A0http://h/1\u3000\n')).toEqual([{ name: 'Name', url: 'http://h/1' }])
  })

  it.each([
    ['comma inside a quoted group', '#EXTINF:-1 group-title="News, Sport",BBC', { name: 'BBC', group: 'News, Sport' }],
    [
      'comma inside a quoted logo',
      '#EXTINF:-1 tvg-logo="http://i/CR4,0,182,268.jpg",Vacanze 83',
      { name: 'Vacanze 83', logo: 'http://i/CR4,0,182,268.jpg' },
    ],
    ['commas in the name', '#EXTINF:-1 group-title="F",Гори, гори ясно', { name: 'Гори, гори ясно', group: 'F' }],
    ['upper-case attribute name', '#EXTINF:-1 TVG-ID="x" Group-Title="G",N', { name: 'N', id: 'x', group: 'G' }],
    ['single quotes and bare values are not read', "#EXTINF:-1 tvg-id='x' tvg-logo=y,N", { name: 'N' }],
    ['blank group becomes empty text', '#EXTINF:-1 group-title="   ",N', { name: 'N', group: '' }],
    ['empty values are not taken', '#EXTINF:-1 tvg-id="" tvg-logo="",N', { name: 'N' }],
    ['values are trimmed', '#EXTINF:-1 tvg-id=" a.tv ",  N  ', { name: 'N', id: 'a.tv' }],
    ['unclosed quote falls back to the first comma', '#EXTINF:-1 tvg-id="x,N', { name: 'N' }],
    [
      'stray quote: name after the last value',
      '#EXTINF:-1 tvg-id="a" a" group-title="News, Sport",N',
      { name: 'N', id: 'a', group: 'News, Sport' },
    ],
  ])('%s', (_, extinf, expected) => {
    expect(parseM3u(`${extinf}\nhttp://h/1`)).toEqual([{ url: 'http://h/1', ...expected }])
  })

  it('starts a fresh entry at every EXTINF line', () => {
    const text = '#EXTINF:-1 tvg-id="a" tvg-logo="l",First\n#EXTINF:-1 tvg-id="b",Second\nhttp://h/1'
    expect(parseM3u(text)).toEqual([{ name: 'Second', url: 'http://h/1', id: 'b' }])
  })

  it('lends nothing of an entry whose stream line was skipped to the next channel', () => {
    const text = [
      '#EXTINF:-1 tvg-id="skipped" tvg-logo="http://l/s.png" group-title="Skipped",Skipped',
      'rtmp://h//7142',
      '#EXTINF:-1,Plain',
      'http://h/plain',
    ].join('\n')
    expect(parseM3u(text)).toEqual([{ name: 'Plain', url: 'http://h/plain' }])
  })

  it.each([
    ['many attributes before the name', '#EXTINF:-1 ' + 'a="x" '.repeat(700_000) + ',Long', { name: 'Long' }],
    ['many unclosed values', '#EXTINF:-1 tvg-id="i" ' + 'a="x '.repeat(800_000) + ',Long', { id: 'i' }],
    ['a run of value openers', '#EXTINF:-1 ' + '="'.repeat(2_000_000) + ',Long', { name: 'Long' }],
  ])('reads a #EXTINF line of megabytes with %s in one pass', (_, extinf, expected) => {
    // A scan that starts over per value takes many seconds on these lines.
    const [channel] = parseM3u(`${extinf}\nhttp://h/1`)
    expect(channel).toMatchObject({ url: 'http://h/1', ...expected })
  })

  it('gives the entry to the next http line past other schemes and directives', () => {
    const text = [
      '#EXTINF:-1,A',
      '#EXTVLCOPT:http-user-agent=X',
      '#KODIPROP:inputstream.adaptive.manifest_type=mpd',
      '#EXTGRP:Ignored',
      'rtmp://h/live',
      'HTTP://upper/case',
      'relative/path.ts',
      'http://h/a',
    ].join('\n')
    expect(parseM3u(text)).toEqual([{ name: 'A', url: 'http://h/a' }])
  })

  it('drops a stream line that has no name pending and clears the entry', () => {
    const text = '#EXTINF:-1 tvg-id="x"\nhttp://h/1\n#EXTINF:-1,B\nhttp://h/2'
    expect(parseM3u(text)).toEqual([{ name: 'B', url: 'http://h/2' }])
  })

  it('keeps duplicates and IPv6 hosts as written', () => {
    const text = '#EXTINF:-1,A\nhttp://[2409:8087::e5]:6610/x\n#EXTINF:-1,A\nhttp://[2409:8087::e5]:6610/x'
    expect(parseM3u(text).map((c) => c.url)).toEqual(['http://[2409:8087::e5]:6610/x', 'http://[2409:8087::e5]:6610/x'])
  })

  it.each(['', '\n\n', '#EXTM3U', 'garbage\u0000\uFFFF', '#EXTINF:', '#EXTINF:-1,'.repeat(3)])(
    'never fails on %j',
    (text) => {
      expect(parseM3u(text)).toEqual([])
    },
  )
})

describe('parseM3u on real playlists', () => {
  it.each([
    // 330 entries, of which 17 have no stream line and 5 stream over rtmp; one has a stray quote
    [
      'm3u/iptvru_catchup_shift.m3u',
      308,
      {
        name: 'Первый (HD)',
        url: 'http://194.143.148.28:8080/PerviyHD/index.m3u8',
        id: 'pervy',
        logo: 'https://iptvx.one/picons/pervy.png',
        group: 'Общественные',
      },
    ],
    // groups come only from #EXTGRP lines, which are not read
    ['m3u/iptvru_2021_extgrp.m3u', 136, { name: '1', url: 'http://ott-cdn.ucom.am/s14/04.m3u8' }],
    [
      'm3u/iptvru_film_bom_crlf.m3u',
      577,
      { name: 'Джон Уик 3 [США/2019]', url: 'http://dmi3y-tv.ru/hls/film/DJONUIK3.m3u8', group: 'ФИЛЬМЫ' },
    ],
    [
      'm3u/ipytv_m3u_plus.m3u',
      4,
      {
        name: 'Rai 1',
        url: 'http://myown.link:80/luke/210274/78482',
        id: 'Rai 1',
        logo: 'https://static.epg.best/it/RaiUno.it.png',
        group: 'RAI',
      },
    ],
    [
      'm3u/ipytv_m3u_plus_unencoded_logo.m3u',
      4,
      {
        name: 'Vacanze 83',
        url: 'http://myown.link:80/luke/109163/78281',
        logo: 'https://some.image.service.com/images/V1_UY268_CR4,0,182,268_AL_.jpg',
      },
    ],
    ['m3u/jamesnetherton_playlist_no_header.m3u', 0, undefined],
    [
      'm3u/jamesnetherton_playlist_with_separators.m3u',
      2,
      { name: 'Example 1', url: 'https://example.com/example1', id: 'example.1.us', group: 'Example Network' },
    ],
    // every stream is rtp multicast
    ['m3u/beijing_unicom_multicast.m3u', 0, undefined],
    [
      'm3u/fanmingming_ipv6.m3u',
      411,
      {
        name: 'CCTV-1',
        url: 'http://[2409:8087:3869:8021:1001::e5]:6610/PLTV/88888910/224/3221225642/index.m3u8',
        id: 'CCTV1',
        logo: 'https://live.fanmingming.com/tv/CCTV1.png',
        group: '央视',
      },
    ],
    [
      'm3u/kodinerds_dash_kodiprop.m3u',
      42,
      {
        name: 'Das Erste HD',
        url: 'http://daserste-live.ard-mcdn.de/daserste/replay/dash/de/manifest.mpd',
        id: 'DasErste.de',
        logo: 'https://raw.githubusercontent.com/jnk22/kodinerds-iptv/master/logos/tv/daserstehd.png',
        group: 'Vollprogramm',
      },
    ],
  ])('%s', (file, count, first) => {
    const channels = parseM3u(readRealFixture(file))
    expect(channels).toHaveLength(count)
    if (first) expect(channels[0]).toEqual(first)
    for (const channel of channels) {
      expect(channel.name).not.toBe('')
      expect(channel.url).toMatch(/^https?:\/\/\S+$/)
    }
  })

  it('keeps names with commas and logos with commas whole', () => {
    const films = parseM3u(readRealFixture('m3u/iptvru_film_bom_crlf.m3u'))
    expect(films.map((c) => c.name)).toContain('Помогите, я уменьшил свою училку! [ГЕРМАНИЯ/2015]')
    const logos = parseM3u(readRealFixture('m3u/ipytv_m3u_plus_unencoded_logo.m3u')).map((c) => [c.name, c.logo])
    expect(logos[1]).toEqual(['Vacanze 90', 'https://some.image.service.com/images/%2C,%2C,%2C.png'])
    expect(logos[3][0]).toBe('Vacanze 95')
  })
})

/** The playlist read in stretches of the given lengths, taken in turn. */
function readInStretches(text: string, lengths: number[]) {
  const channels: Channel[] = []
  const reader = m3uReader((channel) => channels.push(channel))
  for (let at = 0, turn = 0; at < text.length; turn++) {
    const length = lengths[turn % lengths.length]
    reader.read(text.slice(at, at + length))
    at += length
  }
  return { channels, ...reader.end() }
}

describe('m3uReader', () => {
  // CRLF split between its two characters, lines split anywhere, a header after the entries,
  // a last line without its line end, stretches without any line end.
  const headerLast = '#EXTINF:-1,A\r\nhttp://h/1\r\n#EXTM3U url-tvg="http://g/e.xml"\r\n#EXTINF:-1,B\r\nhttp://h/2'
  it.each([
    ['m3u/iptvru_catchup_shift.m3u'],
    ['m3u/iptvru_film_bom_crlf.m3u'],
    ['m3u/kodinerds_dash_kodiprop.m3u'],
    ['m3u/beijing_unicom_multicast.m3u'],
    ['m3u/jamesnetherton_playlist_no_header.m3u'],
  ])('reads %s cut anywhere as the whole text', (file) => {
    const text = readRealFixture(file)
    const whole = readM3uPlaylist(text)
    for (const lengths of [[1], [2, 3], [7], [4096], [text.length]])
      expect(readInStretches(text, lengths)).toEqual(whole)
  })

  it.each([
    ['a header after the entries', headerLast],
    ['a text without entries', '<html>502</html>'],
    ['an empty text', ''],
  ])('reads %s cut anywhere as the whole text', (_, text) => {
    for (const lengths of [[1], [3, 1], [text.length || 1]])
      expect(readInStretches(text, lengths)).toEqual(readM3uPlaylist(text))
  })
})

describe('m3uEntryReader', () => {
  // Pieces of a few channels each, so that pieces start and end inside stretches and span them.
  function piecesInStretches(text: string, lengths: number[], perPiece: number): Channel[] {
    const stretches = textStretches()
    const builder = channelPieceBuilder(stretches.cut)
    const channels: Channel[] = []
    const takePiece = () => channels.push(...channelRecords(builder.take().piece).map(plainChannel))
    const reader = m3uEntryReader((_source, _spans, placed) => {
      builder.add(placed)
      if (builder.count >= perPiece) takePiece()
    })
    for (let at = 0, turn = 0; at < text.length; turn++) {
      const stretch = text.slice(at, at + lengths[turn % lengths.length])
      stretches.push(stretch)
      reader.read(stretch)
      at += stretch.length
    }
    reader.end()
    if (builder.count > 0) takePiece()
    return channels
  }

  it.each([
    ['m3u/iptvru_catchup_shift.m3u'],
    ['m3u/iptvru_film_bom_crlf.m3u'],
    ['m3u/ipytv_m3u_plus_unencoded_logo.m3u'],
    ['m3u/jamesnetherton_playlist_no_header.m3u'],
  ])('gives pieces of %s, cut anywhere, that read back as the channels of the whole text', (file) => {
    const text = readRealFixture(file)
    const whole = parseM3u(text).map((channel) => ({ ...channel }))
    for (const [lengths, perPiece] of [
      [[1], 3],
      [[7, 2], 1],
      [[4096], 5],
      [[text.length], 2_000],
    ] as const)
      expect(piecesInStretches(text, [...lengths], perPiece)).toEqual(whole)
  })
})

describe('the reason a playlist gave no channel', () => {
  const utf16ReadAsUtf8 = Buffer.from('\uFEFF#EXTM3U\n#EXTINF:-1,A\nhttp://h/1\n', 'utf16le').toString('utf8')
  it.each([
    ['an empty text', 'not an M3U playlist', ''],
    ['an HTML error page', 'not an M3U playlist', '<html><body>502 Bad Gateway</body></html>'],
    ['a JSON reply', 'not an M3U playlist', '{"user_info":{"auth":0}}'],
    ['UTF-16 read as UTF-8', 'not an M3U playlist', utf16ReadAsUtf8],
    ['a header alone', 'no playable entries', '#EXTM3U\n'],
    ['entries without a name', 'no playable entries', '#EXTINF:-1\nhttp://h/1'],
    [
      'a real multicast list (rtp streams only)',
      'no playable entries',
      readRealFixture('m3u/beijing_unicom_multicast.m3u'),
    ],
    [
      'a real list of relative stream lines',
      'no playable entries',
      readRealFixture('m3u/jamesnetherton_playlist_no_header.m3u'),
    ],
  ])('%s: %s', (_, reason, text) => {
    expect(readM3uPlaylist(text)).toMatchObject({ channels: [], emptyReason: reason })
  })
})

describe('extractTvgUrl', () => {
  // The readers give the same address as the text's own, read whole or cut anywhere.
  const expectGuide = (text: string, expected: string | undefined) => {
    expect(extractTvgUrl(text)).toBe(expected)
    expect(readM3uPlaylist(text).guideUrl).toBe(expected)
    for (const lengths of [[1], [5, 2]]) expect(readInStretches(text, lengths).guideUrl).toBe(expected)
  }

  it.each([
    ['#EXTM3U url-tvg="http://a/e.xml" x-tvg-url="http://b/e.xml"', 'http://a/e.xml'],
    ['#EXTM3U x-tvg-url="http://b/e.xml" url-tvg="http://a/e.xml"', 'http://b/e.xml'],
    ['#EXTM3U URL-TVG=" http://a/1.xml.gz , http://a/2.xml.gz"', 'http://a/1.xml.gz'],
    ['\uFEFF  #EXTM3U url-tvg="http://a/e.xml"\r\n#EXTINF:-1,A\r\nhttp://h/1', 'http://a/e.xml'],
    ['#EXTINF:-1,A\nhttp://h/1\n#EXTM3U url-tvg="http://a/late.xml"', 'http://a/late.xml'],
    ['#EXTM3U\n#EXTM3U url-tvg="http://a/second.xml"', undefined],
    ['#EXTM3U tvg-url="http://a/e.xml"', undefined],
    ['#EXTM3U url-tvg=""', undefined],
    ['#EXTM3U url-tvg=", http://a/2.xml"', undefined],
    ['#EXTINF:-1 url-tvg="http://a/e.xml",N', undefined],
    ['', undefined],
  ])('%j -> %j', expectGuide)

  it.each([
    ['m3u/iptvru_catchup_shift.m3u', 'http://epg.it999.ru/ru2.xml.gz'],
    ['m3u/ipytv_m3u_plus.m3u', 'http://myown.link:80/luke/220311/22311'],
    ['m3u/beijing_unicom_multicast.m3u', 'http://epg.51zmt.top:8000/e.xml.gz'],
    ['m3u/iptvru_film_bom_crlf.m3u', undefined],
    ['m3u/jamesnetherton_playlist_no_header.m3u', undefined],
  ])('%s', (file, expected) => expectGuide(readRealFixture(file), expected))
})
