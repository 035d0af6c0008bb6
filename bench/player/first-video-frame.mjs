// Runs in a page (the program's or the bare reference's): defines window.__firstFrame(video),
// which notes the time and the element's current source, and resolves with the milliseconds until
// the first frame of the next source: the element's own frame callback where it has one, else
// the first timeupdate that moves on from the one before.
export function installFirstFrame() {
  window.__firstFrame = (video) => {
    const start = performance.now()
    const before = video.currentSrc
    const byFrame = 'requestVideoFrameCallback' in video
    return new Promise((resolve) => {
      const done = () => resolve({ ms: performance.now() - start, signal: byFrame ? 'video frame' : 'timeupdate' })
      const watch = () => {
        if (!video.currentSrc || video.currentSrc === before) return void setTimeout(watch, 1)
        if (byFrame) return void video.requestVideoFrameCallback(done)
        let last
        const onTime = () => {
          if (last !== undefined && video.currentTime > last) {
            video.removeEventListener('timeupdate', onTime)
            done()
          }
          last = video.currentTime
        }
        video.addEventListener('timeupdate', onTime)
      }
      watch()
    })
  }
}
