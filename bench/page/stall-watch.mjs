// Page functions of the benchmarks that watch the main thread: run them with the session's `run`.

/** Runs in the page: the longest gap between 5 ms ticks from now on, and long tasks where reported. */
export function startTicks() {
  const watch = { gap: 0, longTask: 0 }
  let last = performance.now()
  watch.timer = setInterval(() => {
    const now = performance.now()
    watch.gap = Math.max(watch.gap, now - last)
    last = now
  }, 5)
  if (PerformanceObserver.supportedEntryTypes?.includes('longtask')) {
    watch.observer = new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) watch.longTask = Math.max(watch.longTask, entry.duration)
    })
    watch.observer.observe({ type: 'longtask' })
  }
  globalThis.__stallWatch = watch
}

/** Runs in the page: stops the watch and gives what it saw. */
export function stopTicks() {
  const watch = globalThis.__stallWatch
  clearInterval(watch.timer)
  watch.observer?.disconnect()
  return { gap: watch.gap, longTask: watch.longTask }
}
