// WebKit's media player can take up playing by itself when a pause comes while a seek is under
// way: its pipeline ends the seek playing, and the element follows the pipeline with a play of
// its own. The page's last word holds: a play that follows the page's pause() without a play()
// of the page is paused again.

const { prototype } = HTMLMediaElement

/** Keeps the page's pauses on `media` until the returned undo runs. */
export function keepPauses(media: HTMLMediaElement): () => void {
  let pausedByPage = media.paused
  Object.defineProperties(media, {
    pause: {
      configurable: true,
      value: () => {
        pausedByPage = true
        prototype.pause.call(media)
      },
    },
    play: {
      configurable: true,
      value: () => {
        pausedByPage = false
        return prototype.play.call(media)
      },
    },
  })
  const playedOnItsOwn = () => {
    if (pausedByPage) prototype.pause.call(media)
  }
  media.addEventListener('play', playedOnItsOwn)
  return () => {
    media.removeEventListener('play', playedOnItsOwn)
    delete (media as { pause?: unknown }).pause
    delete (media as { play?: unknown }).play
  }
}
