import { playbackFailedMessage } from './element-error'
import type { StreamLoad } from './stream-load'

/** The element plays the address itself: anything but HLS, and HLS where the element can. */
export function playPlain(load: StreamLoad, url: string): void {
  const { video } = load
  // The element never leaves the user on the loading text.
  const onError = () => load.fail(playbackFailedMessage(video.error))
  video.addEventListener('loadedmetadata', load.succeed)
  video.addEventListener('error', onError)
  load.onStop(() => {
    video.removeEventListener('loadedmetadata', load.succeed)
    video.removeEventListener('error', onError)
  })
  video.src = url
}
