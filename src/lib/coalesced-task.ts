export interface CoalescedTask {
  /** Asks for a run; the first ask since the last run runs it after the delay. */
  schedule: () => void
  /** Runs an asked-for run now. */
  flush: () => void
  /** Forgets an asked-for run. */
  cancel: () => void
}

/** Runs `run` at most once per `delayMs` however often it is asked for, so it always sees the latest state. */
export function createCoalescedTask(run: () => void, delayMs: number): CoalescedTask {
  let timer: ReturnType<typeof setTimeout> | undefined
  const cancel = () => {
    clearTimeout(timer)
    timer = undefined
  }
  const flush = () => {
    if (timer === undefined) return
    cancel()
    run()
  }
  return {
    schedule: () => {
      timer ??= setTimeout(flush, delayMs)
    },
    flush,
    cancel,
  }
}
