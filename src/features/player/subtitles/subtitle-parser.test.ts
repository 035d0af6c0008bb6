import { describe, expect, it } from 'vitest'
import { parseVttCues, srtToVtt } from './subtitle-parser'

describe('srtToVtt and parseVttCues', () => {
  it('converts SRT with CRLF line ends and parses its cue', () => {
    const vtt = srtToVtt('1\r\n00:00:01,500 --> 00:00:03,000\r\nHello\r\n')
    expect(vtt).toBe('WEBVTT\n\n1\n00:00:01.500 --> 00:00:03.000\nHello\n')
    expect(parseVttCues(vtt)).toEqual([{ start: 1.5, end: 3, text: 'Hello' }])
  })

  it('keeps two text lines, ignores cue settings, skips short timings and blank cues', () => {
    const vtt = [
      'WEBVTT',
      '',
      '01:00:00.000 --> 01:00:02.250 align:start line:0',
      'First line',
      'Second line',
      '',
      '00:05.000 --> 00:06.000',
      'No hours',
      '',
      '00:00:07.000-->00:00:08.000',
      '   ',
      '',
      '00:00:09,000 --> 00:00:10,000',
      '<i>Comma</i>',
    ].join('\n')
    expect(parseVttCues(vtt)).toEqual([
      { start: 3600, end: 3602.25, text: 'First line\nSecond line' },
      { start: 9, end: 10, text: '<i>Comma</i>' },
    ])
  })
})
