/**
 * Whether the element holds nothing that load() would reset: no stream, no failure, paused at
 * its default rate. A new element is so, and so is one that was detached already.
 */
function holdsNothing(video: HTMLMediaElement): boolean {
  return (
    video.networkState === HTMLMediaElement.NETWORK_EMPTY &&
    !video.hasAttribute('src') &&
    !video.error &&
    video.paused &&
    video.playbackRate === video.defaultPlaybackRate
  )
}

/**
 * Lets go of the element's stream. WebKit's load() takes the page's thread for a few hundred
 * milliseconds even on an element with nothing to reset, and a new stream found its element
 * reset already by the one before it: such an element is left as it is.
 */
export function detachStream(video: HTMLMediaElement): void {
  if (holdsNothing(video)) return
  video.removeAttribute('src')
  video.load()
}
