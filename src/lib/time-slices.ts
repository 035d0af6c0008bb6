import { nextTask } from './next-task'

// How long a loop over a whole list holds the page's thread before it lets the page draw and
// answer: well inside a frame. By the clock rather than by a count, since the same count costs
// several times more in the window than in Chromium, and more still when a collection lands.
export const SLICE_MS = 8

// Steps run between two looks at the clock.
const STEPS_PER_LOOK = 64

/**
 * Runs `step(0)` … `step(count - 1)` in slices of about SLICE_MS, awaiting `pause()` between
 * slices; stops early, with false, where a step answers false.
 */
export async function forEachInSlices(
  count: number,
  step: (index: number) => boolean | void,
  pause: () => Promise<void> = nextTask,
  now: () => number = () => performance.now(),
): Promise<boolean> {
  let sliceStart = now()
  for (let index = 0; index < count; index++) {
    if (step(index) === false) return false
    if (index % STEPS_PER_LOOK !== STEPS_PER_LOOK - 1 || index === count - 1 || now() - sliceStart < SLICE_MS) continue
    await pause()
    sliceStart = now()
  }
  return true
}
