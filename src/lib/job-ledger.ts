// What the page knows of its recording or download jobs beyond their stored rows. Events may
// name a job whose row is not in the list yet (the start has not added it) or not in the list
// shown (another profile's), so they are kept here and applied whenever the row is present.
// A running row whose job neither this page started nor the host still ran when the page
// loaded was cut short when the program ended; a reloaded page keeps following the others.

interface JobRow {
  id: string
}

type Outcome<Row, Updates> = (row: Row) => Updates

interface Pending<Row, Updates> {
  progress?: Outcome<Row, Updates>
  finished?: Outcome<Row, Updates>
}

export interface JobList<Row extends JobRow, Updates> {
  rows: () => readonly Row[]
  isRunning: (row: Row) => boolean
  update: (id: string, updates: Updates) => void
  /** What a running row becomes when its job is gone. */
  interrupted: Updates
}

export interface JobLedger<Row, Updates> {
  /** A job of this page run; its row is added next. */
  started: (id: string) => void
  /** The jobs the host runs as the page loads; until they are known no row is cut short. */
  stillRunning: (ids: readonly string[]) => void
  progress: (id: string, outcome: Outcome<Row, Updates>) => void
  finished: (id: string, outcome: Outcome<Row, Updates>) => void
  /** Brings the running rows of the list up to date; call it whenever the list changes. */
  reconcile: () => void
}

export function createJobLedger<Row extends JobRow, Updates>(list: JobList<Row, Updates>): JobLedger<Row, Updates> {
  const alive = new Set<string>()
  let aliveKnown = false
  const pending = new Map<string, Pending<Row, Updates>>()
  let reconciling = false

  const reconcile = () => {
    // Its own updates change the list again; one pass over the rows is enough.
    if (reconciling) return
    reconciling = true
    try {
      for (const row of list.rows()) {
        if (!list.isRunning(row)) continue
        const outcome = pending.get(row.id)
        if (outcome) {
          pending.delete(row.id)
          list.update(row.id, { ...outcome.progress?.(row), ...outcome.finished?.(row) } as Updates)
        } else if (aliveKnown && !alive.has(row.id)) {
          list.update(row.id, list.interrupted)
        }
      }
    } finally {
      reconciling = false
    }
  }

  const note = (id: string, kind: keyof Pending<Row, Updates>, outcome: Outcome<Row, Updates>) => {
    pending.set(id, { ...pending.get(id), [kind]: outcome })
    reconcile()
  }

  return {
    started: (id) => alive.add(id),
    stillRunning: (ids) => {
      for (const id of ids) alive.add(id)
      aliveKnown = true
      reconcile()
    },
    progress: (id, outcome) => note(id, 'progress', outcome),
    finished: (id, outcome) => note(id, 'finished', outcome),
    reconcile,
  }
}
