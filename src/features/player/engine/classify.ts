/** HLS when the path ends in .m3u8 (any case), optionally followed by a "?" query. */
const HLS_URL = /\.m3u8(\?.*)?$/i

export function isHlsUrl(url: string): boolean {
  return HLS_URL.test(url)
}

const FILE_TYPES: [RegExp, string][] = [
  [/\.ts(\?.*)?$/i, 'video/mp2t'],
  [/\.mkv(\?.*)?$/i, 'video/x-matroska'],
  [/\.webm(\?.*)?$/i, 'video/webm'],
]

/** The content type a cast receiver is told: HLS by the engine's own rule, else by the file's ending. */
export function streamContentType(url: string): string {
  if (isHlsUrl(url)) return 'application/x-mpegURL'
  return FILE_TYPES.find(([ending]) => ending.test(url))?.[1] ?? 'video/mp4'
}
