// Runs in a page (the program's or the bare reference's): defines window.__firstFrame(video),
// which notes the time and the element's current source, and resolves with the milliseconds until
// the first frame of the next source: the element's own frame callback, or the position moving on
// past where it first stood, whichever comes first. A web view that composites calls back on the
// first frame it draws; one that paints in software (the window on a machine without a GPU) never
// calls back, while its position moves on as the frames show. Both sides are measured alike.
export function installFirstFrame() {
  window.__firstFrame = (video) => {
    const start = performance.now()
    const before = video.currentSrc
    return new Promise((resolve) => {
      let done = false
      const finish = (signal) => {
        if (done) return
        done = true
        resolve({ ms: performance.now() - start, signal })
      }
      const watchPosition = (first) => {
        if (done) return
        if (video.readyState >= HTMLMediaElement.HAVE_CURRENT_DATA) {
          if (first === undefined) first = video.currentTime
          else if (video.currentTime > first) return finish('position')
        }
        setTimeout(() => watchPosition(first), 1)
      }
      const watch = () => {
        if (!video.currentSrc || video.currentSrc === before) return void setTimeout(watch, 1)
        if ('requestVideoFrameCallback' in video) video.requestVideoFrameCallback(() => finish('video frame'))
        watchPosition()
      }
      watch()
    })
  }
}
