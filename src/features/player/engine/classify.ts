/** HLS when the path ends in .m3u8 (any case), optionally followed by a "?" query. */
const HLS_URL = /\.m3u8(\?.*)?$/i

export function isHlsUrl(url: string): boolean {
  return HLS_URL.test(url)
}

/** What the element is told it plays: hls.js for HLS, the element itself for anything else. */
export function streamContentType(url: string): string {
  return isHlsUrl(url) ? 'application/x-mpegURL' : 'video/mp4'
}
