import type { JobLedger } from './job-ledger'

type Unlisten = () => void

/**
 * Follows one kind of job for as long as the page runs: the ledger hears the host's events, and
 * every change of the stored list (a start, a profile switch, the first load) is reconciled.
 * Returns the ending of both.
 */
export function followJobs(
  ledger: Pick<JobLedger<never, never>, 'reconcile'>,
  watchList: (onChange: () => void) => Unlisten,
  listening: Promise<Unlisten>[],
): Unlisten {
  const listeners = listening.map((started) =>
    started.catch((error: unknown) => {
      console.error('Could not follow job events:', error)
      return () => {}
    }),
  )
  ledger.reconcile()
  const stopWatching = watchList(ledger.reconcile)
  return () => {
    stopWatching()
    for (const listener of listeners) void listener.then((unlisten) => unlisten())
  }
}
