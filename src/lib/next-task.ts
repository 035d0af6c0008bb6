/** Resolves in a task of its own, after whatever the page has queued: drawing, input, timers. */
export const nextTask = (): Promise<void> => new Promise((resolve) => setTimeout(resolve, 0))

/** Resolves in the task after the next painted frame: what the page has rendered is on screen. */
export const nextPaint = (): Promise<void> =>
  new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)))
