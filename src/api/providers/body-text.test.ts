import { describe, expect, it } from 'vitest'
import { decodeBodyStream, decodeBodyText } from './body-text'

/** A stream of `bytes` cut into pieces of the given lengths, taken in turn; then `ending`. */
function streamOf(bytes: Uint8Array, lengths: number[], ending?: Error): ReadableStream<Uint8Array> {
  let at = 0
  let turn = 0
  return new ReadableStream({
    pull(controller) {
      if (at >= bytes.length) return ending ? controller.error(ending) : controller.close()
      const length = lengths[turn++ % lengths.length]
      controller.enqueue(bytes.slice(at, at + length))
      at += length
    },
  })
}

async function streamed(stream: ReadableStream<Uint8Array>, contentType: string | null): Promise<string[]> {
  const texts: string[] = []
  await decodeBodyStream(stream, contentType, (text) => texts.push(text))
  return texts
}

const utf8 = (text: string) => new TextEncoder().encode(text)
const utf16le = (text: string) => new Uint8Array(Buffer.from(text, 'utf16le'))

describe('decodeBodyStream', () => {
  // Marks and multi-byte characters split across pieces, down to one byte a piece.
  it.each([
    ['UTF-8 with its mark', utf8('\uFEFF#EXTM3U\nКанал 1, HD 🎬\n'), null],
    ['UTF-16 by its mark over a declared charset', utf16le('\uFEFF#EXTINF:-1,Канал\n'), 'text/plain; charset=utf-8'],
    [
      'a declared legacy charset',
      new Uint8Array([0xca, 0xe0, 0xed, 0xe0, 0xeb, 0x0a]),
      'audio/x-mpegurl; charset=windows-1251',
    ],
    ['invalid UTF-8', new Uint8Array([0x41, 0xe2, 0x82, 0x0a, 0xff]), null],
    ['a body shorter than a mark', utf8('A'), null],
    ['an empty body', new Uint8Array(0), null],
  ])('decodes %s in pieces as the whole body', async (_, bytes, contentType) => {
    const whole = decodeBodyText(bytes, contentType)
    for (const lengths of [[1], [2, 5], [bytes.length || 1]]) {
      const texts = await streamed(streamOf(bytes, lengths), contentType)
      expect(texts.join('')).toBe(whole)
      expect(texts).not.toContain('')
    }
  })

  it('hands over each piece as it comes, before the body has ended', async () => {
    let release!: () => void
    const held = new Promise<void>((resolve) => (release = resolve))
    const stream = new ReadableStream<Uint8Array>({
      start(controller) {
        controller.enqueue(utf8('#EXTM3U\n'))
      },
      async pull(controller) {
        await held
        controller.enqueue(utf8('#EXTINF:-1,A\n'))
        controller.close()
      },
    })
    const texts: string[] = []
    const reading = decodeBodyStream(stream, null, (text) => texts.push(text))
    await expect.poll(() => texts).toEqual(['#EXTM3U\n'])
    release()
    await reading
    expect(texts.join('')).toBe('#EXTM3U\n#EXTINF:-1,A\n')
  })

  it('rejects as the read does, and cancels the stream when its reader fails', async () => {
    await expect(streamed(streamOf(utf8('#EXTM3U\n#EXT'), [4], new Error('broken body')), null)).rejects.toThrow(
      'broken body',
    )
    let cancelled = false
    const endless = new ReadableStream<Uint8Array>({
      pull: (controller) => controller.enqueue(utf8('#EXTM3U\n')),
      cancel: () => void (cancelled = true),
    })
    const refusing = () => {
      throw new Error('refused')
    }
    await expect(decodeBodyStream(endless, null, refusing)).rejects.toThrow('refused')
    expect(cancelled).toBe(true)
  })
})
