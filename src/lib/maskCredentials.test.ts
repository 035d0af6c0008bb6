import { describe, expect, it } from 'vitest'
import { maskCredentials, maskCredentialsInText } from './maskCredentials'

describe('maskCredentials', () => {
  it.each([
    ['http://example.com/list.m3u', 'http://example.com/list.m3u'],
    ['http://alice:s3cret@example.com:8080/x.m3u', 'http://***@example.com:8080/x.m3u'],
    ['http://alice@example.com/', 'http://***@example.com/'],
    ['http://a:p@ss@example.com/', 'http://***@example.com/'],
    [
      'http://tv.example:8080/get.php?username=alice&password=s3cret&type=m3u_plus&output=ts',
      'http://tv.example:8080/get.php?username=***&password=***&type=m3u_plus&output=ts',
    ],
    ['http://portal.example/c/?MAC=00:1A:79:00:00:01&lang=en', 'http://portal.example/c/?MAC=***&lang=en'],
    ['https://cdn.example/list?access_token=abc&user_password=x#top', 'https://cdn.example/list?access_token=***&user_password=***#top'],
    ['https://cdn.example/list?token&page=2&key=', 'https://cdn.example/list?token&page=2&key=***'],
    ['https://cdn.example/a?monkey=1&keys=2&u%73ername=bob', 'https://cdn.example/a?monkey=1&keys=2&u%73ername=***'],
    ['not a url ?password=x', 'not a url ?password=***'],
    ['', ''],
  ])('%s', (input, shown) => {
    expect(maskCredentials(input)).toBe(shown)
  })
})

it('masks every address inside a sentence and leaves the words alone', () => {
  expect(
    maskCredentialsInText(
      'error sending request for url (http://bob:pw@tv.example/player_api.php?username=bob&password=pw): connection refused',
    ),
  ).toBe('error sending request for url (http://***@tv.example/player_api.php?username=***&password=***): connection refused')
  expect(maskCredentialsInText('Server returned status 401')).toBe('Server returned status 401')
})
