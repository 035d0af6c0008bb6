export interface CoalescedWrite {
  /** Asks for a write; the first ask since the last write runs it after the delay. */
  schedule: () => void
  /** Runs an asked-for write now. */
  flush: () => void
  /** Forgets an asked-for write: something else has just written the same value. */
  cancel: () => void
}

/** Runs `write` at most once per `delayMs` however often it is asked for, always with the latest value. */
export function createCoalescedWrite(write: () => void, delayMs: number): CoalescedWrite {
  let timer: ReturnType<typeof setTimeout> | undefined
  const cancel = () => {
    clearTimeout(timer)
    timer = undefined
  }
  const flush = () => {
    if (timer === undefined) return
    cancel()
    write()
  }
  return {
    schedule: () => {
      timer ??= setTimeout(flush, delayMs)
    },
    flush,
    cancel,
  }
}
