/** Resolves in a task of its own, after whatever the page has queued: drawing, input, timers. */
export const nextTask = (): Promise<void> => new Promise((resolve) => setTimeout(resolve, 0))

// Tasks of nextTaskNow: a message to the page itself, in the order asked for.
const ownMessages = typeof MessageChannel === 'undefined' ? undefined : new MessageChannel()
const awaitingMessages: (() => void)[] = []
if (ownMessages) ownMessages.port1.onmessage = () => awaitingMessages.shift()?.()

/**
 * As nextTask, without the wait of a timer: in a chain of timers each one waits at least 4 ms
 * in Chromium, most of the time for work done in slices of a few milliseconds.
 */
export function nextTaskNow(): Promise<void> {
  if (!ownMessages) return nextTask()
  return new Promise((resolve) => {
    awaitingMessages.push(resolve)
    ownMessages.port2.postMessage(undefined)
  })
}

/** Resolves in the task after the next painted frame: what the page has rendered is on screen. */
export const nextPaint = (): Promise<void> =>
  new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)))
