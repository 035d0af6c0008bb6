import { readFileSync } from 'node:fs'
import { afterEach, describe, expect, it } from 'vitest'
import { credentialsIn, maskCredentials, maskCredentialsInText, setKnownSecrets } from './mask-credentials'

// The same table runs against the host's masking (tests/shell/mask_credentials_test.cpp).
const agreed = JSON.parse(readFileSync('tests/fixtures/masking/credential-cases.json', 'utf8')) as {
  urls: [string, string][]
  texts: { text: string; secrets: string[]; masked: string }[]
}

afterEach(() => setKnownSecrets([]))

describe('maskCredentials', () => {
  it.each([
    [
      'Xtream API query',
      'http://h:8080/player_api.php?username=joe&password=s3cret&action=get_live_streams',
      'http://h:8080/player_api.php?username=***&password=***&action=get_live_streams',
    ],
    [
      'guide address',
      'http://h/xmltv.php?username=a%40b&password=p%2Fw',
      'http://h/xmltv.php?username=***&password=***',
    ],
    ['user info', 'https://joe:s3cret@h/list.m3u?x=1', 'https://***@h/list.m3u?x=1'],
    [
      'token, mac and upper-case names',
      'http://h/p?TOKEN=abc&mac=00%3A1A&Pass=x&api_key=k&q=keep',
      'http://h/p?TOKEN=***&mac=***&Pass=***&api_key=***&q=keep',
    ],
    ['encoded parameter name', 'http://h/p?pass%77ord=x', 'http://h/p?pass%77ord=***'],
    ['live stream path', 'http://h:80/live/joe/s3cret/1001.m3u8', 'http://h:80/live/***/***/1001.m3u8'],
    ['movie and series paths', 'http://h/movie/joe/s3cret/5.mkv#t', 'http://h/movie/***/***/5.mkv#t'],
    ['series path under a prefix', 'http://h/panel/series/joe/s3cret/7.mp4', 'http://h/panel/series/***/***/7.mp4'],
    [
      'timeshift path',
      'http://h/timeshift/joe/s3cret/60/2024-01-01:10-00/9.ts',
      'http://h/timeshift/***/***/60/2024-01-01:10-00/9.ts',
    ],
    [
      'portal pseudo-URL',
      'stalker://play?server=http%3A%2F%2Fh%2Fc%2F&mac=00%3A1A%3A79&cmd=ffrt%20x',
      'stalker://play?server=http%3A%2F%2Fh%2Fc%2F&mac=***&cmd=ffrt%20x',
    ],
    ['nothing secret', 'http://h/live/index.m3u8?x=1', 'http://h/live/index.m3u8?x=1'],
    ['not a URL', 'password=abc', 'password=abc'],
  ])('%s', (_, url, masked) => {
    expect(maskCredentials(url)).toBe(masked)
  })
})

describe('maskCredentialsInText', () => {
  it('masks every URL inside an error text and leaves the words', () => {
    const text =
      'error sending request for url (http://h/player_api.php?username=joe&password=s3cret&action=x): Connection refused; ' +
      'then http://h/live/joe/s3cret/1.ts failed'
    expect(maskCredentialsInText(text)).toBe(
      'error sending request for url (http://h/player_api.php?username=***&password=***&action=x): Connection refused; ' +
        'then http://h/live/***/***/1.ts failed',
    )
  })
})

describe('masking agreed with the host', () => {
  it.each(agreed.urls)('%s', (url, masked) => {
    expect(maskCredentials(url)).toBe(masked)
  })
  it.each(agreed.texts)('$text', ({ text, secrets, masked }) => {
    expect(maskCredentialsInText(text, secrets)).toBe(masked)
  })
})

describe('known secrets', () => {
  it("hides the saved sources' secrets wherever they stand, as written or encoded", () => {
    setKnownSecrets(['someuser', 'S3cret/Pass', 'ab'])
    expect(maskCredentialsInText('GET http://h/hls/someuser/S3cret%2FPass/seg.ts?x=1 for someuser (ab)')).toBe(
      'GET http://h/hls/***/***/seg.ts?x=1 for *** (ab)',
    )
    expect(maskCredentials('http://h/x.m3u8?k=S3cret/Pass')).toBe('http://h/x.m3u8?k=***')
  })

  it('reads the secrets an address holds by their place', () => {
    expect(credentialsIn('http://a%40b:p%3Aw@h/live/joe/s3cret/1.ts?x=1&token=t+k#pwd=z')).toEqual([
      'a@b',
      'p:w',
      'joe',
      's3cret',
      't k',
      'z',
    ])
    expect(credentialsIn('http://h/get.php?username=joe&amp;password=s3;cr&amp;type=m3u;token=t')).toEqual([
      'joe',
      's3;cr',
      't',
    ])
    expect(credentialsIn('http://h/iptv/someuser/S3cretPass/1234')).toEqual(['someuser', 'S3cretPass'])
    expect(credentialsIn('http://h/index.m3u8?x=1')).toEqual([])
    expect(credentialsIn('http://h/movies/action/1234.mp4')).toEqual([])
  })
})
