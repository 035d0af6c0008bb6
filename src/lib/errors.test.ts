import { describe, expect, it } from 'vitest'
import { getErrorMessage } from './errors'

describe('getErrorMessage', () => {
  it.each([
    ['a bare text', 'Command start_recording not found', 'Command start_recording not found'],
    ['an error object', new TypeError('boom'), 'boom'],
    ['an error object with an empty message', new Error(''), ''],
    ['an object with a text message', { message: 'from the bridge' }, 'from the bridge'],
    ['an object whose message is a number', { message: 42 }, 'Unknown error'],
    ['an object without a message', { reason: 'x' }, 'Unknown error'],
    ['null', null, 'Unknown error'],
    ['undefined', undefined, 'Unknown error'],
    ['a number', 404, 'Unknown error'],
    [
      'a text quoting an account address',
      new Error('load of http://h/live/joe/s3cret/1.ts?token=t failed'),
      'load of http://h/live/***/***/1.ts?token=*** failed',
    ],
    [
      "the host's refusal of a call it could not read",
      'invalid IPC request: the argument is not JSON: [json.exception.parse_error.101] parse error at line 1, ' +
        'column 20: syntax error while parsing value - invalid string: surrogate U+D800..U+DBFF must be followed by ' +
        "U+DC00..U+DFFF; last read: '\"\\ud83c'",
      'The app could not read this request',
    ],
    [
      'a request ended on a stalled server',
      'error sending request for url (http://h/get.php?password=p): the server sent less than 1024 bytes a second for 30 s',
      'The provider stopped sending data',
    ],
    [
      'a body ended on a stalled server',
      'error decoding response body: the server sent less than 1024 bytes a second for 30 s',
      'The provider stopped sending data',
    ],
    [
      'a body ended on a silent server',
      'error decoding response body: the server sent nothing for 15 s',
      'The provider stopped sending data',
    ],
  ])('%s', (_case, value, expected) => {
    expect(getErrorMessage(value)).toBe(expected)
  })
})
