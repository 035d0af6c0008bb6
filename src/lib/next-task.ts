/** Resolves in a task of its own, after whatever the page has queued: drawing, input, timers. */
export const nextTask = (): Promise<void> => new Promise((resolve) => setTimeout(resolve, 0))
