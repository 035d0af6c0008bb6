import { describe, expect, it } from 'vitest'
import { downloadExtension, downloadFileName, recordingFileName, safeMediaName } from './media-file-name'

const AT = new Date(Date.UTC(2024, 0, 31, 18, 5, 7, 123))

describe('media file names', () => {
  it('names a recording after its channel and the UTC start to the millisecond', () => {
    expect(recordingFileName('News: 24/7', AT)).toBe('News_ 24_7 — 2024-01-31T18-05-07-123Z.ts')
    // Two starts in the same second still differ.
    expect(recordingFileName('News', new Date(AT.getTime() + 1))).not.toBe(recordingFileName('News', AT))
  })

  it.each([
    ['a\\b/c:d*e?f"g<h>i|j', 'a_b_c_d_e_f_g_h_i_j'],
    ['x'.repeat(100), 'x'.repeat(80)],
    ['../../etc/passwd', '.._.._etc_passwd'],
    ['Ünïcode — name', 'Ünïcode — name'],
    ['nul\u0000in\nname', 'nul_in_name'],
    ['Movie \u202Egnp.exe', 'Movie gnp.exe'],
    ['\u2066a\u2069\u200Fb\u202Ac\u202C', 'abc'],
    // A cut never splits a character: 79 units and an emoji of two.
    ['x'.repeat(79) + '😀', 'x'.repeat(79)],
    // Half a surrogate pair alone is no character a file system can name.
    ['Cut \ud83c here \udfac, 😀 kept', 'Cut \ufffd here \ufffd, 😀 kept'],
  ])('makes %j safe as %j', (name, safe) => {
    expect(safeMediaName(name)).toBe(safe)
  })

  it.each([
    ['http://h/movie/u/p/1234.mkv', '.mkv'],
    ['http://h/movie/u/p/1234.MKV?token=abc', '.MKV'],
    ['http://h/movie/u/p/1234', '.mp4'],
    ['http://h/movie/u/p/1234.mpeg4', '.mp4'],
    ['http://h/a.b/stream?x=1.mkv', '.mkv'],
    ['http://h/file.mp4#t=10', '.mp4'],
    ['http://h/file.m3u8', '.m3u8'],
  ])('takes the extension of %s as %s', (url, extension) => {
    expect(downloadExtension(url)).toBe(extension)
  })

  it.each([
    ['a three-byte script', '映'.repeat(100)],
    ['four-byte characters', '𝄞'.repeat(100)],
    ['combining marks', 'é'.repeat(100)],
  ])('keeps a long title in %s within the 255-byte name limit, cut between characters', (_, title) => {
    for (const name of [downloadFileName(title, 'http://h/1.m3u8', AT), recordingFileName(title, AT)]) {
      const bytes = new TextEncoder().encode(name).length
      expect(bytes).toBeLessThanOrEqual(255)
      expect(bytes).toBeGreaterThan(150)
      expect(name).not.toContain('\ufffd')
      expect(name.split(' — ')[0]).toBe(title.slice(0, name.split(' — ')[0].length))
    }
  })

  it('names a download after its title, the stamp and the extension', () => {
    expect(downloadFileName('Film: Part 2', 'http://h/9.avi', AT)).toBe('Film_ Part 2 — 2024-01-31T18-05-07-123Z.avi')
  })
})
