import { nextPaint } from '@/lib/next-task'

// A freshly installed list paints its first rows before its first stream starts: setting a video
// element's source holds the web view's page for a few hundred milliseconds in WebKit.

// Long enough for the list's first frame, short enough that a later start never waits for nothing.
const HOLD_MS = 2000

let heldUntil = 0

/** The next stream to start waits for the frame after its own render has painted. */
export function holdNextStreamForPaint(): void {
  heldUntil = performance.now() + HOLD_MS
}

/** Nothing when a stream may start at once; while a hold is set, takes it and resolves after the next painted frame. */
export function heldStreamStart(): Promise<void> | undefined {
  if (heldUntil === 0 || performance.now() > heldUntil) return undefined
  heldUntil = 0
  return nextPaint()
}
