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

/** Body bytes as text: by byte-order mark, then by the declared charset, then as UTF-8. */
export function decodeBodyText(bytes: Uint8Array, contentType: string | null | undefined): string {
  const decoder =
    decoderFor(encodingByMark(bytes)) ?? decoderFor(declaredCharset(contentType)) ?? new TextDecoder('utf-8')
  // The decoder drops a mark of its own encoding at the start.
  return decoder.decode(bytes)
}
