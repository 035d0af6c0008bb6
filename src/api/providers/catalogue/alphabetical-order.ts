import type { Channel } from '@/domain/channel'
import { compareNames } from '@/domain/channel-order'
import { nextTaskNow } from '@/lib/next-task'
import { runningOrder } from '@/lib/running-order'
import { SLICE_MS } from '@/lib/time-slices'

/**
 * The A–Z order (that of sortChannelsFlat) of names that arrive a batch at a time, for the
 * catalogue worker: `settle` sorts what has come and merges it (see runningOrder), while the
 * worker would otherwise wait for the download; `order` gives the positions of every name added.
 */
export function alphabeticalSorter() {
  const names: string[] = []
  const running = runningOrder((position) => names[position], compareNames)
  const settle = () => {
    running.added(names.length)
    while (running.work(Infinity));
  }
  return {
    add: (name: string) => void names.push(name),
    settle,
    order(): Uint32Array<ArrayBuffer> {
      running.finish()
      settle()
      return running.order
    },
  }
}

// Names sorted in one step of the page's A–Z order: a few milliseconds.
const PAGE_RUN_LENGTH = 2_048
// Positions merged between two looks at the clock.
const PAGE_MERGE_STEP = 4_096

/**
 * The A–Z order of a list of channels that grows a piece at a time, worked out on the page's
 * thread in slices of about SLICE_MS between its other tasks, `pause()` awaited before each (the
 * next task: a timer would wait some milliseconds more each time):
 * `grown()` once the list has grown, `whole()` once it is whole (it resolves with every
 * position, the last merges done in slices as well).
 */
export function alphabeticalOrderInSlices(list: readonly Channel[], pause: () => Promise<void> = nextTaskNow) {
  const running = runningOrder((position) => list[position].name, compareNames, PAGE_RUN_LENGTH)
  let slices: Promise<void> | undefined
  const workInSlices = async () => {
    for (let more = true; more;) {
      await pause()
      const sliceStart = performance.now()
      do more = running.work(PAGE_MERGE_STEP)
      while (more && performance.now() - sliceStart < SLICE_MS)
    }
  }
  const keepUp = (): Promise<void> => {
    running.added(list.length)
    slices ??= workInSlices().finally(() => (slices = undefined))
    return slices
  }
  return {
    grown: () => void keepUp(),
    async whole(): Promise<Uint32Array<ArrayBuffer>> {
      await slices
      running.finish()
      await keepUp()
      return running.order
    },
  }
}
