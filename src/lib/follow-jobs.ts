import type { JobLedger } from './job-ledger'
import { log } from './log'

type Unlisten = () => void

/**
 * Follows one kind of job for as long as the page runs: the ledger hears the host's events, and
 * every change of the stored list (a start, a profile switch, the first load) is reconciled.
 * Once the events are heard, the host tells which jobs still run (`running`), so that after a
 * reload those rows go on and the others are cut short. Returns the ending of all of it.
 */
export function followJobs(
  ledger: Pick<JobLedger<never, never>, 'reconcile' | 'stillRunning'>,
  watchList: (onChange: () => void) => Unlisten,
  listening: Promise<Unlisten>[],
  running: () => Promise<readonly string[]>,
): Unlisten {
  let following = true
  const listeners = listening.map((started) =>
    started.catch((error: unknown) => {
      log.error('Could not follow job events:', error)
      return () => {}
    }),
  )
  // Asked only after the listeners are in: a job that ends after the answer is heard ending.
  void Promise.all(listeners)
    .then(running)
    .catch((error: unknown) => {
      log.error('Could not learn which jobs still run:', error)
      return []
    })
    .then((ids) => {
      if (following) ledger.stillRunning(ids)
    })
  ledger.reconcile()
  const stopWatching = watchList(ledger.reconcile)
  return () => {
    following = false
    stopWatching()
    for (const listener of listeners) void listener.then((unlisten) => unlisten())
  }
}
