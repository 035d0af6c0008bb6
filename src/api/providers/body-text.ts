import { ignoreFailure } from '@/lib/ignore-failure'
// Providers send playlists in UTF-16 (with a byte-order mark) or in a legacy charset they
// name in Content-Type; reading everything as UTF-8 would turn those into garbage.
const BYTE_ORDER_MARKS: [number[], string][] = [
  [[0xef, 0xbb, 0xbf], 'utf-8'],
  [[0xff, 0xfe], 'utf-16le'],
  [[0xfe, 0xff], 'utf-16be'],
]

/** The encoding a byte-order mark at the start names, or undefined without one. */
export function encodingByMark(bytes: Uint8Array): string | undefined {
  return BYTE_ORDER_MARKS.find(([mark]) => mark.every((byte, i) => bytes[i] === byte))?.[1]
}

/** The charset parameter of a Content-Type value, without quotes; undefined when there is none. */
export function declaredCharset(contentType: string | null | undefined): string | undefined {
  const match = /;\s*charset\s*=\s*("?)([^";\s]+)\1/i.exec(contentType ?? '')
  return match?.[2]
}

export function decoderFor(label: string | undefined): TextDecoder | undefined {
  if (label === undefined) return undefined
  try {
    return new TextDecoder(label)
  } catch {
    // A charset the platform does not know: read as UTF-8.
    return undefined
  }
}

/** The decoder of a body that starts with `head`: by byte-order mark, then by the declared charset, then UTF-8. */
function bodyDecoder(head: Uint8Array, contentType: string | null | undefined): TextDecoder {
  return decoderFor(encodingByMark(head)) ?? decoderFor(declaredCharset(contentType)) ?? new TextDecoder('utf-8')
}

/** Body bytes as text: by byte-order mark, then by the declared charset, then as UTF-8. */
export function decodeBodyText(bytes: Uint8Array, contentType: string | null | undefined): string {
  // The decoder drops a mark of its own encoding at the start.
  return bodyDecoder(bytes, contentType).decode(bytes)
}

// The longest byte-order mark: the decoder is chosen once that many bytes are in.
const MARK_BYTES = 3

/**
 * A body's text as its bytes come, cut anywhere: `push` gives the text of the bytes so far that
 * it can tell, `end` the rest. Together the same text as decodeBodyText of the whole body, however
 * the bytes were cut. Keeps none of the bytes it was handed once it has answered.
 */
export function bodyTextDecoder(contentType: string | null | undefined) {
  let decoder: TextDecoder | undefined
  let head: Uint8Array = new Uint8Array(0)
  const decode = (bytes: Uint8Array | undefined, last: boolean): string => {
    if (decoder === undefined) {
      if (bytes) head = joined(head, bytes)
      if (!last && head.length < MARK_BYTES) return ''
      decoder = bodyDecoder(head, contentType)
      bytes = head
    }
    return last ? decoder.decode(bytes) : decoder.decode(bytes, { stream: true })
  }
  return { push: (bytes: Uint8Array) => decode(bytes, false), end: () => decode(undefined, true) }
}

/**
 * A body's text as its bytes stream in, handed to `take` a stretch at a time (cut anywhere):
 * together the same text as decodeBodyText of the whole body. Each part of the bytes goes to
 * `passOn` once decoded, before its text goes to `take` (undefined: the end of the body). Rejects
 * as the stream's read or `take` does; the stream is then cancelled, which ends its transfer.
 */
export async function decodeBodyStream(
  stream: ReadableStream<Uint8Array>,
  contentType: string | null | undefined,
  take: (text: string) => void,
  passOn?: (bytes: Uint8Array | undefined) => void,
): Promise<void> {
  const reader = stream.getReader()
  const decoder = bodyTextDecoder(contentType)
  let finished = false
  try {
    for (;;) {
      const { done, value } = await reader.read()
      const text = done ? decoder.end() : decoder.push(value)
      passOn?.(value)
      if (text !== '') take(text)
      finished = done
      if (done) return
    }
  } finally {
    if (!finished) void ignoreFailure(reader.cancel(), 'cleanup')
  }
}

function joined(first: Uint8Array, second: Uint8Array): Uint8Array {
  const both = new Uint8Array(first.length + second.length)
  both.set(first)
  both.set(second, first.length)
  return both
}

/** A whole body's text, decoded a part at a time as it streams in (see decodeBodyStream). */
export async function decodeWholeBodyStream(
  stream: ReadableStream<Uint8Array>,
  contentType: string | null | undefined,
): Promise<string> {
  const texts: string[] = []
  await decodeBodyStream(stream, contentType, (text) => texts.push(text))
  return texts.join('')
}
