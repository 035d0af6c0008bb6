// Runs in a page (the program's or the bare reference's): defines window.__firstFrame(video),
// which notes the time and the element's current source, and resolves with the milliseconds until
// the next source plays: its position moves on past where it first stood. The element's frame
// callback would come earlier where the web view composites, but a web view painting in software
// (the window on a machine without a GPU) never calls back, so both sides are timed by the
// position alone, polled each millisecond.
export function installFirstFrame() {
  window.__firstFrame = (video) => {
    const start = performance.now()
    const before = video.currentSrc
    return new Promise((resolve) => {
      const watchPosition = (first) => {
        if (video.readyState >= HTMLMediaElement.HAVE_CURRENT_DATA) {
          if (first === undefined) first = video.currentTime
          else if (video.currentTime > first) return resolve({ ms: performance.now() - start })
        }
        setTimeout(() => watchPosition(first), 1)
      }
      const watch = () => {
        if (!video.currentSrc || video.currentSrc === before) return void setTimeout(watch, 1)
        watchPosition()
      }
      watch()
    })
  }
}
